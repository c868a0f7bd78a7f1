#include "drivers/ciss/scsi_port_ciss_device.h"

#include "base/log.h"
#include "base/open_end_struct.h"
#include "base/text.h"
#include "drivers/miniport.h"

#include <cstddef>

using OperatingSystem::WinPort;

namespace Driver {

namespace {

constexpr std::string_view kSignature = "VTLCISS";
constexpr uint32_t CC_VTLCISS_PASSTHRU = 2;
constexpr uint32_t CC_VTLCISS_PASSTHRU_NODATA = 4;
constexpr size_t kLongestCdb = 16;

// The data follows.
struct [[gnu::packed]] _CSMI_CISS_PASSTHRU_BUFFER {
    SRB_IO_CONTROL header;
    LunAddress lun;
    uint16_t timeout;
    uint8_t cdbLength;
    uint8_t unused39;
    uint8_t cdb[kLongestCdb];
    uint32_t transferFlags;
    uint8_t unused60[16];
    uint8_t scsiStatus;
    uint8_t unused77;
    uint16_t commandStatus;
    uint8_t unused80[12];
    uint8_t sense[40];
    uint8_t unused132[16];
};
static_assert(sizeof(_CSMI_CISS_PASSTHRU_BUFFER) == 148);
static_assert(offsetof(_CSMI_CISS_PASSTHRU_BUFFER, cdb) == 40 && offsetof(_CSMI_CISS_PASSTHRU_BUFFER, sense) == 92);

using CsmiCissPassThruBuffer = OpenEndStruct<_CSMI_CISS_PASSTHRU_BUFFER>;

struct [[gnu::packed]] CissNoDataBuffer {
    SRB_IO_CONTROL header;
    LunAddress lun;
    uint8_t cdb[kLongestCdb];
    uint16_t commandStatus;
    uint8_t unused54[94];
};
static_assert(sizeof(CissNoDataBuffer) == 148 && offsetof(CissNoDataBuffer, commandStatus) == 52);

CORVANE_STATUS failureOf(uint32_t returnCode)
{
    constexpr uint32_t kOutOfResources = 5;
    const bool outOfResources = returnCode == kOutOfResources;
    CV_LOG(outOfResources ? "kCVSErrResourceAlloc returned" : "kCVSErrDriver returned");
    return outOfResources ? kCVSErrResourceAlloc : kCVSErrDriver;
}

} // namespace

CORVANE_STATUS ScsiPortCissDevice::sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request)
{
    if (request->cdbLength > kLongestCdb)
        return kCVSErrRequestFailed;
    return (direction & kNoDataPhaseBits) != 0 ? sendWithoutData(request) : sendWithData(direction, request);
}

CORVANE_STATUS ScsiPortCissDevice::sendWithData(uint32_t direction, _CORVANE_SCSI_REQUEST* request) const
{
    if (transferFlags(direction) == 0)
        return kCVSErrRequestFailed;

    // This request always has a data area, so a command that has no data gets a blank one.
    constexpr uint32_t kStandInLength = 512;
    const uint32_t length = request->dataLength != 0 ? request->dataLength : kStandInLength;

    const CsmiCissPassThruBuffer buffer(length);
    buffer->header = miniportHeader(kSignature, kControllerTimeout, CC_VTLCISS_PASSTHRU, buffer.requestSize());
    buffer->lun = m_lunAddress;
    buffer->timeout = kControllerTimeout;
    buffer->cdbLength = request->cdbLength;
    buffer->transferFlags = transferFlags(direction);
    copyBytes(buffer->cdb, request->cdb, request->cdbLength);
    if (direction == CV_DIRECTION_OUT)
        copyBytes(buffer.tail(), request->data, request->dataLength);

    const uint8_t opcode = buffer->cdb[0];
    const uint8_t bmicCommand = buffer->cdb[6];
    const bool passed = sendMiniport(WinPort(m_portNumber), buffer.get());
    CV_LOG_PLAIN(formatText("\nCISS Passthru Cmd = 0x%02X, IOCTL called = 0x%02X, %s", opcode, bmicCommand,
                            passed ? "Passed" : "FAILED"));
    if (buffer->scsiStatus > 0 || buffer->commandStatus > 0)
        CV_LOG_PLAIN(formatText("SCSI Status = %d, Command Status = %d, Sense Code = 0x%02X, ASCQ = 0x%02X\n",
                                buffer->scsiStatus, buffer->commandStatus, buffer->sense[12], buffer->sense[13]));
    if (!passed)
        return failureOf(buffer->header.ReturnCode);

    request->scsiStatus = buffer->scsiStatus;
    request->commandStatus = buffer->commandStatus;
    if (direction == CV_DIRECTION_IN)
        copyBytes(request->data, buffer.tail(), request->dataLength);
    deliverSense(request, buffer->sense);
    return kCVSInfoNoErr;
}

CORVANE_STATUS ScsiPortCissDevice::sendWithoutData(_CORVANE_SCSI_REQUEST* request) const
{
    CissNoDataBuffer buffer{miniportHeader(kSignature, kControllerTimeout, CC_VTLCISS_PASSTHRU_NODATA, sizeof buffer),
                            m_lunAddress};
    copyBytes(buffer.cdb, request->cdb, request->cdbLength);
    if (!sendMiniport(WinPort(m_portNumber), &buffer))
        return failureOf(buffer.header.ReturnCode);

    request->scsiStatus = 0;
    request->commandStatus = buffer.commandStatus;
    return kCVSInfoNoErr;
}

} // namespace Driver
