#include "os/scsi_disk.h"

#include "base/bytes.h"

#include <algorithm>
#include <cstddef>

namespace {

struct PassThroughBlock {
    SCSI_PASS_THROUGH_DIRECT command;
    uint32_t padding;
    uint8_t sense[32];
};
static_assert(sizeof(void*) != 4 || (sizeof(PassThroughBlock) == 80 && offsetof(PassThroughBlock, sense) == 48));

} // namespace

CORVANE_STATUS sendPassThroughDirect(const OperatingSystem::WinHandle& disk, uint32_t direction,
                                     _CORVANE_SCSI_REQUEST* request, const _CORVANE_SCSI_ADDRESSING_INFO& address)
{
    constexpr uint32_t kLongestTimeout = 65535;

    PassThroughBlock block;
    std::memset(&block, 0, sizeof block); // the gaps between the fields travel too
    SCSI_PASS_THROUGH_DIRECT& command = block.command;
    if (request->cdbLength > sizeof command.Cdb)
        return kCVSErrRequestFailed;
    const uint32_t timeout = request->timeout;
    const uint32_t senseRoom =
        request->sense ? std::min<uint32_t>(uint32_t{request->senseLength}, sizeof block.sense) : 0;

    command.Length = sizeof command;
    command.PathId = address.bus;
    command.TargetId = address.target;
    command.Lun = address.lun;
    command.CdbLength = request->cdbLength;
    command.SenseInfoLength = static_cast<uint8_t>(senseRoom);
    command.DataIn = direction == CV_DIRECTION_IN ? SCSI_IOCTL_DATA_IN : SCSI_IOCTL_DATA_OUT;
    command.DataTransferLength = request->dataLength;
    command.TimeOutValue = timeout != 0 ? std::min(timeout, kLongestTimeout) : kLongestTimeout;
    command.DataBuffer = request->data;
    command.SenseInfoOffset = offsetof(PassThroughBlock, sense);
    copyBytes(command.Cdb, request->cdb, request->cdbLength);
    if (!disk.exchange(IOCTL_SCSI_PASS_THROUGH_DIRECT, &block, sizeof block))
        return kCVSErrDriver;

    request->scsiStatus = command.ScsiStatus;
    copyBytes(request->sense, block.sense, std::min<uint32_t>(command.SenseInfoLength, senseRoom));
    return kCVSInfoNoErr;
}
