#include "hwinterface/legacy_command_group.h"

#include "base/bytes.h"
#include "base/text.h"
#include "hwinterface/interrupt_routing.h"
#include "hwinterface/open_device.h"

#include <cstddef>

namespace I2CV3 {

namespace {

constexpr uint32_t CC_QRV_BMIC = 3;
constexpr uint32_t CC_QRV_SCSI = 4;
constexpr uint32_t CC_QRV_CONTROLLER_INFO = 5;
constexpr uint32_t MAX_QRV_CMD_SIZE = 65535;

SRB_IO_CONTROL qrvHeader(uint32_t controlCode, size_t requestSize)
{
    return Driver::miniportHeader("QRVM&P", Driver::kControllerTimeout, controlCode,
                                  static_cast<uint32_t>(requestSize));
}

struct [[gnu::packed]] LegacyInfoBuffer {
    SRB_IO_CONTROL header = qrvHeader(CC_QRV_CONTROLLER_INFO, sizeof(LegacyInfoBuffer));
    uint32_t ioAddress;
    uint8_t unused32[4];
    uint32_t boardId;
    uint8_t ioBusType;
    uint8_t pciBus;
    uint8_t unused42[3];

    // Each EISA slot has 4 KB of I/O addresses.
    uint8_t eisaSlot() const { return static_cast<uint8_t>(ioAddress >> 12); }
};
static_assert(sizeof(LegacyInfoBuffer) == 45 && offsetof(LegacyInfoBuffer, ioBusType) == 40);

// Only as much of it travels as the data needs.
struct [[gnu::packed]] LegacyBmicBuffer {
    // Right after the data come four bytes, the first of which is the status.
    static constexpr size_t kTrailerSize = 4;

    SRB_IO_CONTROL header;
    uint8_t unit;
    uint8_t command;
    uint32_t parameter; // as the caller stored it
    uint32_t transfer;
    uint16_t firmwareLength;
    uint8_t data[MAX_QRV_CMD_SIZE + kTrailerSize];
};
static_assert(offsetof(LegacyBmicBuffer, transfer) == 34 && offsetof(LegacyBmicBuffer, data) == 40);

// Only as much of it travels as the data needs.
struct [[gnu::packed]] LegacyScsiBuffer {
    SRB_IO_CONTROL header;
    uint8_t targetId;
    uint8_t pathId;
    uint8_t lun;
    uint32_t timeout;
    uint32_t controlFlags;
    uint8_t unused39[2];
    uint8_t cdbLength;
    uint8_t unused42[16];
    uint8_t cdb[24];
    uint32_t status;
    uint8_t data[MAX_QRV_CMD_SIZE];
};
static_assert(offsetof(LegacyScsiBuffer, cdb) == 58 && offsetof(LegacyScsiBuffer, data) == 86);

// All that a caller learns of a rejected command. Its commandStatus is left alone.
uint8_t scsiStatusOf(uint32_t driverStatus)
{
    constexpr uint8_t kRejected = 4;
    return driverStatus != 0 ? kRejected : 0;
}

CORVANE_STATUS queryController(uint32_t port, LegacyInfoBuffer* reply)
{
    return sendToPort(port, reply, kCVSErrRequestFailed);
}

} // namespace

EssentialDataPtr LegacyIoCtl::findController(uint32_t port) const
{
    LegacyInfoBuffer reply{};
    if (queryController(port, &reply) != kCVSInfoNoErr)
        return nullptr;
    return createControllerData(port, [&] { return slotFromIrqRouting(reply.pciBus); });
}

bool LegacyIoCtl::rescanBus(uint32_t port) const
{
    LegacyInfoBuffer buffer{};
    return Driver::sendMiniport(openScsiPort(port), &buffer, IOCTL_SCSI_RESCAN_BUS);
}

// The data of a rejected command comes back all the same, as the firmware left it.
bool LegacyIoCtl::isUsableReply(const BmicCommandStatus& status) const
{
    return status.result == kCVSInfoNoErr && status.scsiStatus == 0;
}

CORVANE_STATUS LegacyIoCtl::probeController(uint32_t port) const
{
    LegacyInfoBuffer reply{};
    return queryController(port, &reply) == kCVSInfoNoErr ? kCVSInfoNoErr : kCVSErrNoDevice;
}

CORVANE_STATUS LegacyIoCtl::readHostDeviceInfo(const SchemaObjectEssentialData& record,
                                               _CORVANE_HOST_DEVICE_INFO* info) const
{
    LegacyInfoBuffer reply{};
    CORVANE_STATUS status = queryController(record.m_portNumber, &reply);
    if (status == kCVSInfoNoErr)
        status = describeController(record, reply.ioBusType, reply.boardId, info);
    if (status != kCVSInfoNoErr)
        return status;

    setText(info->serialNumber, "");
    if (reply.ioBusType == kIoBusEisa)
        info->slotNumber = reply.eisaSlot();
    return kCVSInfoNoErr;
}

CORVANE_STATUS LegacyIoCtl::sendBmic(uint32_t port, uint32_t direction, _CORVANE_BMIC_REQUEST* request) const
{
    const uint32_t length = request->bufferLength;
    if (!canSendBmic(direction, *request) || length > MAX_QRV_CMD_SIZE)
        return kCVSErrRequestFailed;

    const uint32_t transfer = transferLengthOf(length);
    LegacyBmicBuffer buffer{
        .header = qrvHeader(CC_QRV_BMIC, offsetof(LegacyBmicBuffer, data) + length + LegacyBmicBuffer::kTrailerSize),
        .unit = byteOf(request->unit, 0),
        .command = request->command,
        .parameter = request->parameter,
        .transfer = transfer,
        .firmwareLength = static_cast<uint16_t>(request->transferLength != 0 ? request->transferLength : transfer)};
    if (direction == CV_DIRECTION_OUT)
        copyBytes(buffer.data, request->buffer, length);

    if (const CORVANE_STATUS status = sendToPort(port, &buffer, kCVSErrDriver); status != kCVSInfoNoErr)
        return status;

    if (direction == CV_DIRECTION_IN)
        copyBytes(request->buffer, buffer.data, length);
    request->scsiStatus = scsiStatusOf(buffer.data[length]);
    return kCVSInfoNoErr;
}

CORVANE_STATUS LegacyIoCtl::sendScsi(const SchemaObjectEssentialData& record, uint32_t direction,
                                     _CORVANE_SCSI_REQUEST* request) const
{
    constexpr uint32_t kDeviceTimeout = 300;

    const uint32_t length = request->dataLength;
    if (!canSendScsi(direction, *request) || request->cdbLength > sizeof(LegacyScsiBuffer::cdb) ||
        length > MAX_QRV_CMD_SIZE)
        return kCVSErrRequestFailed;

    LegacyScsiBuffer buffer{.header =
                                qrvHeader(CC_QRV_SCSI, offsetof(LegacyScsiBuffer, data) + transferLengthOf(length)),
                            .targetId = record.m_address.target,
                            .pathId = record.m_address.bus,
                            .lun = record.m_address.lun,
                            .timeout = kDeviceTimeout,
                            .controlFlags = request->controlFlags,
                            .cdbLength = request->cdbLength};
    copyBytes(buffer.cdb, request->cdb, request->cdbLength);
    if (direction == CV_DIRECTION_OUT)
        copyBytes(buffer.data, request->data, length);

    if (const CORVANE_STATUS status = sendToPort(record.m_portNumber, &buffer, kCVSErrDriver); status != kCVSInfoNoErr)
        return status;

    if (direction == CV_DIRECTION_IN)
        copyBytes(request->data, buffer.data, length);
    request->scsiStatus = scsiStatusOf(buffer.status);
    return kCVSInfoNoErr;
}

} // namespace I2CV3
