#include "drivers/ciss/default_windows_ciss_driver.h"

#include "base/log.h"
#include "base/text.h"
#include "chain/requesting_device.h"
#include "drivers/ciss/scsi_port_ciss_device.h"
#include "hardware/default_failed_controller.h"
#include "hardware/host_controller_factory.h"
#include "hardware/host_device_info.h"

#include <mutex>
#include <optional>

using OperatingSystem::WindowsPciInfo;
using OperatingSystem::WinPort;

namespace Driver {

namespace {

class HostCtrlProperty : public PortProperty {
public:
    HostCtrlProperty(uint32_t port, const CsmiControllerConfig& configuration)
        : PortProperty(port), m_configuration(configuration)
    {}

    // A caller's open holds the port until its close. No request goes through that handle.
    CORVANE_STATUS open()
    {
        const std::lock_guard guard(m_lock);
        if (!m_winPort && !m_winPort.emplace(m_port).isOpen())
            m_winPort.reset();
        return m_winPort ? kCVSInfoNoErr : kCVSErrDriver;
    }

    void close()
    {
        const std::lock_guard guard(m_lock);
        m_winPort.reset();
    }

    const CsmiControllerConfig m_configuration;

private:
    CriticalSection m_lock;
    std::optional<WinPort> m_winPort;
};

HostCtrlProperty& propertyOf(const RequestChainNode* controller)
{
    return *controller->getLocalProperty<HostCtrlProperty>();
}

} // namespace

template <class Controller>
CORVANE_STATUS CissControllerRequests<Controller>::read(Controller* controller, std::string* name)
{
    *name = formatText("ciss port %d", propertyOf(controller).m_port);
    return kCVSInfoNoErr;
}

template <class Controller>
CORVANE_STATUS CissControllerRequests<Controller>::write(Controller* controller, OpenDumbStruct*)
{
    return propertyOf(controller).open();
}

template <class Controller>
CORVANE_STATUS CissControllerRequests<Controller>::write(Controller* controller, CloseDumbStruct*)
{
    propertyOf(controller).close();
    return kCVSInfoNoErr;
}

template class CissControllerRequests<Hardware::DefaultHostController>;
template class CissControllerRequests<Hardware::DefaultSasHostController>;

DefaultWindowsCissDriver::DefaultWindowsCissDriver(bool* loaded)
    : DriverNode("DefaultWindowsCissDriver", CV_OBJ_HOST_ARRAY)
{
    *loaded = true;
}

CORVANE_STATUS DefaultWindowsCissDriver::discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list)
{
    if (childType == CV_OBJ_HOST_CONTROLLER)
        forEachScsiPort(highestScsiPort(), [&](const WinPort& port) { probePort(port, list); });
    return kCVSInfoNoErr;
}

void DefaultWindowsCissDriver::probePort(const WinPort& port, DeviceList* list)
{
    const auto configuration = queryConfiguration(port, ControllerClass::CissArray);
    if (!configuration)
        return;

    ScsiPortCissDevice itself(port.port(), {});
    const auto property = makeProperty<HostCtrlProperty>(port.port(), *configuration);
    if (auto controller = HostControllerFactory::create(itself, property, getSelf()))
        append(list, std::move(controller));
    else
        checkForFailure(port, *configuration, list);
}

void DefaultWindowsCissDriver::checkForFailure(const WinPort& port, const CsmiControllerConfig& configuration,
                                               DeviceList* list)
{
    constexpr uint32_t kLockedUp = 2;
    constexpr uint32_t kOffline = 3;

    // The status stands whatever ReturnCode comes with it.
    _CSMI_SAS_CNTLR_STATUS_BUFFER query{makerCsmiHeader(CC_CSMI_SAS_GET_CNTLR_STATUS, sizeof query)};
    if (!port.exchange(IOCTL_SCSI_MINIPORT, &query, sizeof query))
        return;

    const uint16_t slot = configuration.usSlotNumber;
    const uint32_t boardId = configuration.uBoardID;
    const uint16_t reason = query.reason;
    if (query.status == kLockedUp) {
        CV_LOG(formatText("Controller in Slot %d, Board id = %X is in a LOCKED-UP state. Reason Code: %d", slot,
                          boardId, reason));
        append(list, makeDevice<Hardware::DefaultFailedController, CV_OBJ_FAILED_HOST_CONTROLLER>(slot, boardId, reason,
                                                                                                  getSelf()));
    } else if (query.status == kOffline) {
        CV_LOG(formatText("Controller in Slot %d, Board id = %X is OFFLINE. Reason Code: %d", slot, boardId, reason));
    }
}

CORVANE_STATUS DefaultWindowsCissDriver::read(RequestChainNode* controller, _CORVANE_HOST_DEVICE_INFO* info)
{
    const CsmiControllerConfig& configuration = propertyOf(controller).m_configuration;
    configuration.describeBoard(info);
    info->pciClassCode = HostDeviceInfo::kMassStorageClass;
    info->slotInfoKind = HostDeviceInfo::kPlainSlot;

    // The driver's slot replaces the firmware's only upward, so it does not replace "not determined" either.
    if (const uint16_t slot = configuration.usSlotNumber;
        slot != CsmiControllerConfig::kNoSlot && slot >= info->slotNumber) {
        info->slotNumber = slot;
        CV_LOG("DefaultWinCissDriver:read: CSMI says slot = ", slot);
    }

    WindowsPciInfo location = configuration.pciLocation();
    forward<ReadOp<WindowsPciInfo, _CORVANE_HOST_DEVICE_INFO>>(&location, info);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindowsCissDriver::write(Hardware::CissLun* address, ScsiRequestStruct* scsi)
{
    return ScsiPortCissDevice(propertyOf(address->owner).m_port, address->lun).sendScsi(scsi->direction, scsi->request);
}

CORVANE_STATUS DefaultWindowsCissDriver::write(Hardware::DefaultSasHostController* controller, CsmiRequestStruct* csmi)
{
    return sendCsmiRequest(propertyOf(controller).m_port, csmi->controlCode, csmi->request);
}

} // namespace Driver
