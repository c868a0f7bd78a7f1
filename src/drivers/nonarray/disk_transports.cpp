#include "drivers/nonarray/disk_transports.h"

#include "base/bytes.h"
#include "base/log.h"
#include "base/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <span>

using OperatingSystem::WinHandle;

namespace Driver::NonArray {

namespace {

constexpr uint8_t kAtaStatusError = 0x01;

using SenseArea = std::array<uint8_t, 32>;

struct ScsiPassThrough {
    SCSI_PASS_THROUGH_DIRECT command;
    SenseArea sense;
};
static_assert(sizeof(ScsiPassThrough) == sizeof(SCSI_PASS_THROUGH_DIRECT) + 32);

// The CDB of ATA PASS-THROUGH(16).
struct SatCdb {
    struct Register {
        uint8_t high;
        uint8_t low;
    };

    static constexpr uint8_t kExtend = 0x01;
    static constexpr uint8_t kNonData = 3 << 1;
    static constexpr uint8_t kPioDataIn = 4 << 1;
    static constexpr uint8_t kPioDataOut = 5 << 1;

    static constexpr uint8_t kBlocksInCount = 0x06;
    static constexpr uint8_t kFromDevice = 0x08;

    uint8_t opcode = kAtaPassThrough16;
    uint8_t protocol = kNonData;
    uint8_t transfer = kBlocksInCount;
    Register features;
    Register count;
    Register lbaLow;
    Register lbaMid;
    Register lbaHigh;
    uint8_t device;
    uint8_t command;
    uint8_t control = 0;
};
static_assert(sizeof(SatCdb) == 16);

AtaTaskFile taskFileOf(const _CORVANE_SCSI_REQUEST& request)
{
    AtaTaskFile taskFile{};
    copyBytes(&taskFile, request.cdb, sizeof taskFile);
    return taskFile;
}

// The high-order registers are dropped on the way to the disk unless the command is marked as a 48-bit one.
bool isInUse(const AtaRegisters& high)
{
    return (high.features | high.count | high.lbaLow | high.lbaMid | high.lbaHigh) != 0;
}

// Windows has no value for "no limit".
uint32_t timeoutOf(const _CORVANE_SCSI_REQUEST& request)
{
    return request.timeout != 0 ? request.timeout : 1;
}

// The request's senseLength stays as the caller set it.
void complete(_CORVANE_SCSI_REQUEST* request, uint8_t scsiStatus, std::span<const uint8_t> sense)
{
    request->scsiStatus = scsiStatus;
    request->commandStatus = 0;
    if (request->sense)
        copyBytes(request->sense, sense.data(), std::min(size_t{request->senseLength}, sense.size()));
}

bool isAtaStatusGood(const char* senseFormat, uint8_t error, uint8_t status)
{
    if ((status & kAtaStatusError) == 0)
        return true;
    CV_LOG("isSenseIndicatingSuccess: Sense data contained ATA status errors (", senseFormat, ")");
    CV_LOG(formatText(" ERROR  = 0x%02X", error));
    CV_LOG(formatText(" STATUS = 0x%02X", status));
    return false;
}

// A translated command can fail on the disk and still end with good SCSI status. The disk's error and
// status registers then come back in the sense data.
bool isSenseIndicatingSuccess(const SenseArea& sense)
{
    switch (sense[0]) {
    case 0x00:
        return true;
    case 0x70:
    case 0x71:
        return isAtaStatusGood("fixed", sense[3], sense[4]);
    case 0x72:
    case 0x73: {
        const bool hasAtaStatusReturn = sense[7] != 0 && sense[8] == 0x09 && sense[9] == 0x0C;
        return hasAtaStatusReturn && isAtaStatusGood("descriptor", sense[11], sense[21]);
    }
    default:
        return false;
    }
}

bool sendCdb(const WinHandle& disk, const ScsiRequestStruct& scsi, const void* cdb, uint8_t cdbLength)
{
    ScsiPassThrough buffer{};
    SCSI_PASS_THROUGH_DIRECT& command = buffer.command;
    command.Length = sizeof command;
    command.CdbLength = cdbLength;
    command.SenseInfoLength = sizeof buffer.sense;
    command.SenseInfoOffset = offsetof(ScsiPassThrough, sense);
    command.DataIn = static_cast<uint8_t>(scsi.direction); // unmapped, though Windows numbers them differently
    command.DataTransferLength = scsi.request->dataLength;
    command.DataBuffer = scsi.request->data;
    command.TimeOutValue = timeoutOf(*scsi.request);
    copyBytes(command.Cdb, cdb, cdbLength);
    const bool isTranslated = command.Cdb[0] == kAtaPassThrough16;

    const bool delivered = disk.exchange(IOCTL_SCSI_PASS_THROUGH_DIRECT, &buffer, sizeof buffer);
    complete(scsi.request, command.ScsiStatus,
             {buffer.sense.data(), std::min<size_t>(command.SenseInfoLength, buffer.sense.size())});
    return delivered && command.ScsiStatus == 0 && (!isTranslated || isSenseIndicatingSuccess(buffer.sense));
}

SatCdb translate(const ScsiRequestStruct& scsi)
{
    constexpr uint32_t kBlockSize = 512;

    const auto [high, low] = taskFileOf(*scsi.request);
    SatCdb cdb{.features = {high.features, low.features},
               .count = {high.count, low.count},
               .lbaLow = {high.lbaLow, low.lbaLow},
               .lbaMid = {high.lbaMid, low.lbaMid},
               .lbaHigh = {high.lbaHigh, low.lbaHigh},
               .device = low.device,
               .command = low.command};

    if (scsi.direction == CV_DIRECTION_IN) {
        cdb.protocol = SatCdb::kPioDataIn;
        cdb.transfer |= SatCdb::kFromDevice;
    } else if (scsi.direction == CV_DIRECTION_OUT) {
        cdb.protocol = SatCdb::kPioDataOut;
    }

    // The adapter takes the length of a transfer from the count register.
    if (cdb.protocol != SatCdb::kNonData && scsi.request->dataLength != 0) {
        const uint32_t blocks = scsi.request->dataLength / kBlockSize;
        cdb.count.low = byteOf(blocks, 0);
        if (isInUse(high) && high.count == 0)
            cdb.count.high = byteOf(blocks, 1);
    }

    if (isInUse(high))
        cdb.protocol |= SatCdb::kExtend;
    return cdb;
}

} // namespace

bool sendScsiPassThrough(const WinHandle& disk, const ScsiRequestStruct& scsi)
{
    return sendCdb(disk, scsi, scsi.request->cdb, scsi.request->cdbLength);
}

bool sendSatPassThrough(const WinHandle& disk, const ScsiRequestStruct& scsi)
{
    const SatCdb cdb = translate(scsi);
    return sendCdb(disk, scsi, &cdb, sizeof cdb);
}

bool sendAtaPassThrough(const WinHandle& disk, const ScsiRequestStruct& scsi)
{
    ATA_PASS_THROUGH_DIRECT command{};
    command.Length = sizeof command;
    command.AtaFlags = ATA_FLAGS_DRDY_REQUIRED;
    if (scsi.direction == CV_DIRECTION_IN)
        command.AtaFlags |= ATA_FLAGS_DATA_IN;
    else if (scsi.direction == CV_DIRECTION_OUT)
        command.AtaFlags |= ATA_FLAGS_DATA_OUT;
    command.DataTransferLength = scsi.request->dataLength;
    command.DataBuffer = scsi.request->data;
    command.TimeOutValue = timeoutOf(*scsi.request);

    const AtaTaskFile taskFile = taskFileOf(*scsi.request);
    if (isInUse(taskFile.previous))
        command.AtaFlags |= ATA_FLAGS_48BIT_COMMAND;
    copyBytes(command.PreviousTaskFile, &taskFile.previous, sizeof taskFile.previous);
    copyBytes(command.CurrentTaskFile, &taskFile.current, sizeof taskFile.current);

    const bool delivered = disk.exchange(IOCTL_ATA_PASS_THROUGH_DIRECT, &command, sizeof command);
    const uint8_t ataStatus = std::bit_cast<AtaRegisters>(command.CurrentTaskFile).command;
    complete(scsi.request, delivered && (ataStatus & kAtaStatusError) == 0 ? 0 : 1, command.CurrentTaskFile);
    return delivered;
}

} // namespace Driver::NonArray
