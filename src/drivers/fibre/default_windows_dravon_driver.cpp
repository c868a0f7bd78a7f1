#include "drivers/fibre/default_windows_dravon_driver.h"

#include "base/log.h"
#include "base/text.h"
#include "drivers/csmi.h"
#include "drivers/fibre/hba_api_discovery.h"
#include "drivers/fibre/inquiry_data_discovery.h"
#include "hardware/host_controller_factory.h"
#include "hardware/host_device_info.h"

#include <memory>
#include <mutex>

using Hardware::DefaultDravonHba;
using Hardware::DefaultFibreRemoteController;
using Hardware::DefaultFibreSwitch;
using OperatingSystem::WindowsPciInfo;
using OperatingSystem::WinPort;

namespace Driver {

namespace {

struct HostCtrlProperty : PortProperty {
    HostCtrlProperty(uint32_t port, const CsmiControllerConfig& configuration,
                     std::shared_ptr<HbaApiDiscovery> hbaApiDiscovery)
        : PortProperty(port), m_configuration(configuration), m_hbaApiDiscovery(std::move(hbaApiDiscovery))
    {}

    const CsmiControllerConfig m_configuration;
    const std::shared_ptr<HbaApiDiscovery> m_hbaApiDiscovery; // shared by the adapters that were found together
};

const HostCtrlProperty& propertyOf(const DefaultDravonHba* adapter)
{
    return *adapter->getLocalProperty<HostCtrlProperty>();
}

ScsiPortFibreDevice& deviceOf(const RequestChainNode* arrayOrSwitch)
{
    return *arrayOrSwitch->getLocalProperty<RemoteDeviceProperty>();
}

std::string nameOf(const char* kind, const RequestChainNode* arrayOrSwitch)
{
    const BusTargetLun location = deviceOf(arrayOrSwitch).location();
    return formatText("fibre %s bus %d target %d lun %d", kind, location.bus, location.target, location.lun);
}

} // namespace

DefaultWindowsDravonDriver::DefaultWindowsDravonDriver(bool* loaded)
    : DriverNode("Win Dravon driver", CV_OBJ_FIBRE_CHANNEL)
{
    *loaded = true;
}

CORVANE_STATUS DefaultWindowsDravonDriver::discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list)
{
    if (childType != CV_OBJ_HOST_CONTROLLER)
        return kCVSInfoNoErr;

    const auto hbaApiDiscovery = std::make_shared<HbaApiDiscovery>();
    forEachScsiPort(highestScsiPort(), [&](const WinPort& port) {
        if (const auto configuration = queryConfiguration(port, ControllerClass::FibreChannel)) {
            hbaApiDiscovery->addAdapter(port.port());
            const auto property = makeProperty<HostCtrlProperty>(port.port(), *configuration, hbaApiDiscovery);
            append(list, HostControllerFactory::createDravonHba(property, getSelf()));
        }
    });
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindowsDravonDriver::discover(DefaultDravonHba* adapter, CORVANE_OBJECT_TYPE childType,
                                                    DeviceList* list)
{
    if (childType == CV_OBJ_REMOTE_DEVICE)
        discoverDevices(adapter, list);
    CV_LOG("");
    return kCVSInfoNoErr;
}

void DefaultWindowsDravonDriver::discoverDevices(DefaultDravonHba* adapter, DeviceList* list)
{
    const HostCtrlProperty& property = propertyOf(adapter);
    const WinPort port(property.m_port);
    port.rescanBus();

    FibreDeviceCollector collector(*adapter, port, list);
    {
        // The wait for another adapter's walk counts toward this discovery's time-out, since that walk may
        // never end and the caller must still hear in time.
        const std::lock_guard guard(m_hbaApiLock);
        if (const HbaApi api; api.isLoaded()) {
            property.m_hbaApiDiscovery->discover(api, collector);
            return;
        }
    }
    discoverByInquiryData(collector);
}

CORVANE_STATUS DefaultWindowsDravonDriver::read(DefaultDravonHba* adapter, std::string* name)
{
    *name = formatText("fibre Hba scsi port %d", propertyOf(adapter).m_port);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindowsDravonDriver::read(DefaultFibreRemoteController* array, std::string* name)
{
    *name = nameOf("ctrl", array);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindowsDravonDriver::read(DefaultFibreSwitch* fibreSwitch, std::string* name)
{
    *name = nameOf("sw", fibreSwitch);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindowsDravonDriver::read(DefaultDravonHba* adapter, _CORVANE_HOST_DEVICE_INFO* info)
{
    const CsmiControllerConfig& configuration = propertyOf(adapter).m_configuration;
    configuration.describeAdapter(info);
    info->pciClassCode = HostDeviceInfo::kFibreChannelClass;
    info->slotInfoKind = HostDeviceInfo::kPlainSlot;

    WindowsPciInfo location = configuration.pciLocation();
    forward<ReadOp<WindowsPciInfo, _CORVANE_HOST_DEVICE_INFO>>(&location, info);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindowsDravonDriver::read(DefaultDravonHba* adapter, _CORVANE_FIBRE_DEVICE_INFO* info)
{
    return requestFibreNames(propertyOf(adapter).m_port, kAdapterItself, info);
}

CORVANE_STATUS DefaultWindowsDravonDriver::read(DefaultFibreRemoteController* array, _CORVANE_FIBRE_DEVICE_INFO* info)
{
    const ScsiPortFibreDevice& device = deviceOf(array);
    return requestFibreNames(device.port(), device.location(), info);
}

CORVANE_STATUS DefaultWindowsDravonDriver::write(Hardware::FibreLun* unit, ScsiRequestStruct* scsi)
{
    return deviceOf(unit->owner).unit(unit->lun).sendScsi(scsi->direction, scsi->request);
}

CORVANE_STATUS DefaultWindowsDravonDriver::write(DefaultFibreRemoteController* array, ScsiRequestStruct* scsi)
{
    return deviceOf(array).sendScsi(scsi->direction, scsi->request);
}

CORVANE_STATUS DefaultWindowsDravonDriver::write(DefaultFibreSwitch* fibreSwitch, ScsiRequestStruct* scsi)
{
    return deviceOf(fibreSwitch).sendScsi(scsi->direction, scsi->request);
}

} // namespace Driver
