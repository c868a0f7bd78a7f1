#include "drivers/sas/default_windows_pellix_driver.h"

#include "base/log.h"
#include "base/text.h"
#include "chain/requesting_device.h"
#include "drivers/csmi.h"
#include "hardware/host_controller_factory.h"
#include "hardware/host_device_info.h"

#include <cstddef>
#include <optional>

using Hardware::DefaultPellixHba;
using OperatingSystem::WinPort;

namespace Driver {

namespace {

constexpr uint32_t CC_CSMI_SAS_GET_PHY_INFO = 20;

// Longer than the array controllers' form of the same request.
struct [[gnu::packed]] AdapterConfigBuffer {
    SRB_IO_CONTROL header;
    CsmiControllerConfig configuration;
    uint8_t unused196[12];
};
static_assert(sizeof(AdapterConfigBuffer) == 208);

struct PhyRecord {
    uint8_t unused00[28];
    uint8_t bPortIdentifier;
    uint8_t unused29[7];
    uint8_t attachedDeviceType;
    uint8_t unused37[2];
    uint8_t attachedTargetProtocols;
    uint8_t unused40[8];
    SasAddress attachedSasAddress;
    uint8_t unused56[8];

    bool leadsToDisk() const
    {
        constexpr uint8_t kEndDevice = 0x10;
        constexpr uint8_t kSata = 0x01;
        constexpr uint8_t kSsp = 0x08;
        return attachedDeviceType == kEndDevice && (attachedTargetProtocols & (kSata | kSsp)) != 0;
    }
};
static_assert(sizeof(PhyRecord) == 64 && offsetof(PhyRecord, attachedSasAddress) == 48);

struct [[gnu::packed]] PhyInfoBuffer {
    static constexpr uint8_t kRoom = 32;

    SRB_IO_CONTROL header;
    uint8_t bNumberOfPhys;
    uint8_t unused29[3];
    PhyRecord phys[kRoom];
};
static_assert(sizeof(PhyInfoBuffer) == 2080);

// The reply to a request that carries nothing, if the adapter's driver accepts it.
template <class Buffer>
std::optional<Buffer> query(const WinPort& port, uint32_t controlCode)
{
    Buffer buffer{standardCsmiHeader(controlCode, sizeof buffer)};
    return sendMiniport(port, &buffer) ? std::optional(buffer) : std::nullopt;
}

uint32_t portOf(const DefaultPellixHba* adapter)
{
    return adapter->getLocalProperty<PortProperty>()->m_port;
}

std::string versionText(const CsmiRevision& revision)
{
    return formatText("%d.%d-%d.%d", revision.majorNumber, revision.minorNumber, revision.build, revision.release);
}

} // namespace

DefaultWindowsPellixDriver::DefaultWindowsPellixDriver(bool* loaded)
    : DriverNode("DefaultPellixDriver", CV_OBJ_HOST_SCSI)
{
    *loaded = true;
}

CORVANE_STATUS DefaultWindowsPellixDriver::discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list)
{
    if (childType != CV_OBJ_HOST_CONTROLLER)
        return kCVSInfoNoErr;

    forEachScsiPort(highestScsiPort(), [&](const WinPort& port) {
        const auto reply = query<AdapterConfigBuffer>(port, CC_CSMI_SAS_GET_CNTLR_CONFIG);
        if (reply && reply->configuration.bControllerClass == ControllerClass::SasAdapter)
            append(list, HostControllerFactory::createPellixHba(makeProperty<PortProperty>(port.port()), getSelf()));
    });
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindowsPellixDriver::discover(DefaultPellixHba* adapter, CORVANE_OBJECT_TYPE childType,
                                                    DeviceList* list)
{
    if (childType != CV_OBJ_PHYSICAL_DISK)
        return kCVSErrNotSupported;

    const auto reply = query<PhyInfoBuffer>(WinPort(portOf(adapter)), CC_CSMI_SAS_GET_PHY_INFO);
    const uint32_t count = reply ? std::min(reply->bNumberOfPhys, PhyInfoBuffer::kRoom) : 0;
    for (uint32_t index = 0; index < count; ++index) {
        if (const PhyRecord& phy = reply->phys[index]; phy.leadsToDisk()) {
            const PhysicalDiskAddress address{phy.bPortIdentifier, phy.attachedSasAddress};
            append(list, makeDevice<SasDisk, CV_OBJ_PHYSICAL_DISK>(adapter->getSelf(), index, address));
        }
    }
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindowsPellixDriver::read(DefaultPellixHba* adapter, std::string* name)
{
    *name = formatText("Pellix HBA %d", portOf(adapter));
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindowsPellixDriver::read(DefaultPellixHba* adapter, _CORVANE_PRESENCE_INFO* info)
{
    const auto reply = query<_CSMI_SAS_CNTLR_STATUS_BUFFER>(WinPort(portOf(adapter)), CC_CSMI_SAS_GET_CNTLR_STATUS);
    info->absent = !reply || reply->status != 0;
    return kCVSInfoNoErr;
}

// The adapter's word for its slot is final: the operating system is not asked.
CORVANE_STATUS DefaultWindowsPellixDriver::read(DefaultPellixHba* adapter, _CORVANE_HOST_DEVICE_INFO* info)
{
    const auto reply = query<AdapterConfigBuffer>(WinPort(portOf(adapter)), CC_CSMI_SAS_GET_CNTLR_CONFIG);
    if (!reply)
        return kCVSErrDriver;

    const CsmiControllerConfig& configuration = reply->configuration;
    configuration.describeAdapter(info);
    CV_LOG_VALUE("---- [DefaultPellixDriver:read has reassigned slot] ----");
    setText(info->firmwareVersion, versionText(configuration.firmwareRevision));
    setText(info->romVersion, versionText(configuration.biosRevision));
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindowsPellixDriver::write(DefaultPellixHba* adapter, CsmiRequestStruct* csmi)
{
    return sendCsmiRequest(portOf(adapter), csmi->controlCode, csmi->request);
}

} // namespace Driver
