#include "hardware/scsi_device_to_bmic_device_adapter.h"

#include "base/bytes.h"

#include <optional>

namespace {

struct [[gnu::packed]] BmicCdb {
    uint8_t opcode;
    uint8_t unitLow;
    uint32_t bigEndianParameter;
    uint8_t command;
    uint16_t bigEndianLength;
    uint8_t unitHigh;
};
static_assert(sizeof(BmicCdb) == 10);

constexpr uint32_t kBmicControlFlags = 128;

BmicCdb buildBmicCdb(const _CORVANE_BMIC_REQUEST& request, uint8_t opcode)
{
    const uint32_t length = request.transferLength != 0 ? request.transferLength : request.bufferLength;
    return {.opcode = opcode,
            .unitLow = byteOf(request.unit, 0),
            .bigEndianParameter = swapBytes32(request.parameter),
            .command = request.command,
            .bigEndianLength = swapBytes16(static_cast<uint16_t>(length)),
            .unitHigh = byteOf(request.unit, 1)};
}

// The SCSI opcode that carries a BMIC command in a direction. An undefined direction has none.
std::optional<uint8_t> bmicOpcode(uint32_t direction)
{
    switch (direction) {
    case CV_DIRECTION_IN:
        return 0x26;
    case CV_DIRECTION_OUT:
    case CV_DIRECTION_NONE:
        return 0x27;
    default:
        return std::nullopt;
    }
}

} // namespace

CORVANE_STATUS ScsiDeviceToBmicDeviceAdapter::sendBmic(uint32_t direction, _CORVANE_BMIC_REQUEST* request)
{
    const auto opcode = bmicOpcode(direction);
    if (!opcode)
        return kCVSErrRequestFailed;

    const BmicCdb cdb = buildBmicCdb(*request, *opcode);
    _CORVANE_SCSI_REQUEST scsi{.cdb = &cdb,
                               .cdbLength = sizeof cdb,
                               .data = request->buffer,
                               .dataLength = request->bufferLength,
                               .controlFlags = kBmicControlFlags,
                               .timeout = request->timeout,
                               .sense = request->sense,
                               .senseLength = request->senseLength};
    const CORVANE_STATUS status = m_scsiDevice.sendScsi(direction, &scsi);
    request->scsiStatus = scsi.scsiStatus;
    request->commandStatus = scsi.commandStatus;
    return status;
}
