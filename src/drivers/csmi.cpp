#include "drivers/csmi.h"

#include "base/bytes.h"
#include "hardware/host_device_info.h"

namespace Driver {

OperatingSystem::WindowsPciInfo CsmiControllerConfig::pciLocation() const
{
    return {.m_segment = hasPciSegment > 0 ? uint32_t{pciSegment} : 0,
            .m_bus = pciBus,
            .m_function = pciFunction,
            .m_device = pciDevice};
}

void CsmiControllerConfig::describeBoard(_CORVANE_HOST_DEVICE_INFO* info) const
{
    HostDeviceInfo::setPciBoard(info, uBoardID);
    copyField(info->serialNumber, szSerialNumber);
}

void CsmiControllerConfig::describeAdapter(_CORVANE_HOST_DEVICE_INFO* info) const
{
    describeBoard(info);
    info->slotNumber = usSlotNumber;
    info->pciSegment = HostDeviceInfo::kNoPciSegment;
    info->pciBus = pciBus;
    info->pciDevice = pciDevice;
    info->pciFunction = pciFunction;
}

SRB_IO_CONTROL makerCsmiHeader(uint32_t controlCode, uint32_t requestSize, uint32_t timeout)
{
    return miniportHeader("VTLCSMI", timeout, controlCode, requestSize);
}

SRB_IO_CONTROL standardCsmiHeader(uint32_t controlCode, uint32_t requestSize)
{
    constexpr uint32_t kTimeout = 60;
    const char* signature = controlCode < 10 ? "CSMIALL" : controlCode < 20 ? "CSMIARY" : "CSMISAS";
    return miniportHeader(signature, kTimeout, controlCode, requestSize);
}

std::optional<CsmiControllerConfig> queryConfiguration(const OperatingSystem::WinHandle& port, ControllerClass wanted,
                                                       uint32_t timeout)
{
    _CSMI_SAS_CNTLR_CONFIG_BUFFER query{makerCsmiHeader(CC_CSMI_SAS_GET_CNTLR_CONFIG, sizeof query, timeout)};
    if (!sendMiniport(port, &query) || query.configuration.bControllerClass != wanted)
        return std::nullopt;
    return query.configuration;
}

CORVANE_STATUS sendCsmiRequest(uint32_t port, uint32_t controlCode, _CORVANE_CSMI_REQUEST* request)
{
    struct [[gnu::packed]] Buffer {
        SRB_IO_CONTROL header;
    };
    if (request->bufferLength < sizeof(Buffer))
        return kCVSErrRequestFailed;

    // ReturnCode goes out as the caller left it.
    auto* buffer = static_cast<Buffer*>(request->buffer);
    const uint32_t callersReturnCode = buffer->header.ReturnCode;
    buffer->header = standardCsmiHeader(controlCode, request->bufferLength);
    buffer->header.ReturnCode = callersReturnCode;

    const bool sent = OperatingSystem::WinPort(port).exchange(IOCTL_SCSI_MINIPORT, buffer, request->bufferLength);
    request->returnCode = buffer->header.ReturnCode;
    return sent ? kCVSInfoNoErr : kCVSErrDriver;
}

} // namespace Driver
