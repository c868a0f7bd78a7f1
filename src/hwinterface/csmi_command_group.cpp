#include "hwinterface/csmi_command_group.h"

#include "base/open_end_struct.h"
#include "drivers/csmi.h"
#include "hardware/scsi_commands.h"
#include "hwinterface/interrupt_routing.h"
#include "hwinterface/open_device.h"

#include <algorithm>
#include <cstddef>

using namespace Driver;

namespace I2CV3 {

namespace {

constexpr std::string_view kSignature = "VTLBMIC";
constexpr uint32_t CC_VTLBMIC_BMIC = 1;
constexpr uint32_t CC_VTLBMIC_SCSI = 2;

// The data follows.
struct [[gnu::packed]] BmicPassThruBuffer {
    SRB_IO_CONTROL header;
    uint8_t unit;
    uint8_t command;
    uint16_t blockCount; // whole blocks; bytes, for less than one block
    uint32_t parameter;  // as the caller stored it
    uint8_t unused36[24];
    uint16_t commandStatus;
    uint8_t unused62[30];
};
static_assert(sizeof(BmicPassThruBuffer) == 92 && offsetof(BmicPassThruBuffer, commandStatus) == 60);

// The data follows.
struct [[gnu::packed]] BmicScsiPassThruBuffer {
    // Callers are given the whole of it as their sense data.
    struct [[gnu::packed]] Reply {
        uint16_t commandStatus;
        uint8_t unused02[11];
        uint8_t scsiStatus;
        uint8_t unused14[18];
    };

    SRB_IO_CONTROL header;
    uint8_t pathId;
    uint8_t targetId;
    uint8_t unused30;
    uint8_t cdbLength;
    uint8_t cdb[16];
    uint32_t timeout;
    uint8_t unused52[40];
    Reply reply;
};
static_assert(sizeof(BmicScsiPassThruBuffer) == 124 && offsetof(BmicScsiPassThruBuffer, reply) == 92);
static_assert(offsetof(BmicScsiPassThruBuffer, reply.scsiStatus) == 105);

// Whether the data that came back with this status is worth having.
bool isBmicStatusOk(uint16_t commandStatus)
{
    return commandStatus < 3;
}

std::optional<CsmiControllerConfig> configurationOf(const OperatingSystem::WinPort& port)
{
    return queryConfiguration(port, ControllerClass::CsmiArray, kNoMiniportTimeout);
}

} // namespace

EssentialDataPtr CsmiI2O::findController(uint32_t port) const
{
    const auto configuration = configurationOf(openScsiPort(port));
    if (!configuration)
        return nullptr;
    return createControllerData(port, [&] {
        const auto slot = m_slotLookup.getPCISlotNumber(
            {.bus = configuration->pciBus, .device = configuration->pciDevice, .function = configuration->pciFunction});
        return slot ? slot : slotFromIrqRouting(configuration->pciBus);
    });
}

bool CsmiI2O::rescanBus(uint32_t port) const
{
    _CSMI_SAS_CNTLR_CONFIG_BUFFER buffer{
        makerCsmiHeader(CC_CSMI_SAS_GET_CNTLR_CONFIG, sizeof buffer, kNoMiniportTimeout)};
    return sendMiniport(openScsiPort(port), &buffer, IOCTL_SCSI_RESCAN_BUS);
}

bool CsmiI2O::isUsableReply(const BmicCommandStatus& status) const
{
    return status.result == kCVSInfoNoErr && isBmicStatusOk(status.commandStatus);
}

CORVANE_STATUS CsmiI2O::probeController(uint32_t port) const
{
    ID_CTLR_BUF identity{};
    return issueBmic(port, kBmicIdentifyController, &identity);
}

CORVANE_STATUS CsmiI2O::readHostDeviceInfo(const SchemaObjectEssentialData& record,
                                           _CORVANE_HOST_DEVICE_INFO* info) const
{
    const auto port = openScsiPort(record.m_portNumber);
    if (!port.isOpen())
        return kCVSErrNoDevice;
    const auto configuration = configurationOf(port);
    if (!configuration)
        return kCVSErrRequestFailed;

    copyField(info->serialNumber, configuration->szSerialNumber);
    return describeController(record, configuration->bIoBusType, configuration->uBoardID, info);
}

CORVANE_STATUS CsmiI2O::sendBmic(uint32_t port, uint32_t direction, _CORVANE_BMIC_REQUEST* request) const
{
    constexpr uint32_t kBlockSize = 512;
    constexpr uint32_t kSenseLength = 17;

    if (!canSendBmic(direction, *request) || request->bufferLength / kBlockSize > UINT16_MAX)
        return kCVSErrRequestFailed;

    const uint32_t transfer = transferLengthOf(request->bufferLength);
    const OpenEndStruct<BmicPassThruBuffer> buffer(transfer);
    buffer->header = miniportHeader(kSignature, kNoMiniportTimeout, CC_VTLBMIC_BMIC, buffer.requestSize());
    buffer->unit = byteOf(request->unit, 0);
    buffer->command = request->command;
    buffer->blockCount = static_cast<uint16_t>(transfer >= kBlockSize ? transfer / kBlockSize : transfer);
    buffer->parameter = request->parameter;
    if (direction == CV_DIRECTION_OUT)
        copyBytes(buffer.tail(), request->buffer, request->bufferLength);

    if (const CORVANE_STATUS status = sendToPort(port, buffer.get(), kCVSErrDriver); status != kCVSInfoNoErr)
        return status;

    request->commandStatus = buffer->commandStatus;
    request->scsiStatus = byteOf(buffer->commandStatus, 0);
    if (direction == CV_DIRECTION_IN && isBmicStatusOk(buffer->commandStatus))
        copyBytes(request->buffer, buffer.tail(), request->bufferLength);

    // The driver has no sense data for a BMIC command. The status stands in for its first byte.
    request->senseLength = request->sense ? std::min(uint32_t{request->senseLength}, kSenseLength) : 0;
    if (request->senseLength != 0)
        *static_cast<uint8_t*>(request->sense) = request->scsiStatus;
    return kCVSInfoNoErr;
}

CORVANE_STATUS CsmiI2O::sendScsi(const SchemaObjectEssentialData& record, uint32_t direction,
                                 _CORVANE_SCSI_REQUEST* request) const
{
    if (!canSendScsi(direction, *request) || request->cdbLength > sizeof(BmicScsiPassThruBuffer::cdb))
        return kCVSErrRequestFailed;

    const OpenEndStruct<BmicScsiPassThruBuffer> buffer(request->dataLength);
    buffer->header = miniportHeader(kSignature, kNoMiniportTimeout, CC_VTLBMIC_SCSI, buffer.requestSize());
    buffer->pathId = record.m_address.bus;
    buffer->targetId = record.m_address.target;
    buffer->cdbLength = request->cdbLength;
    buffer->timeout = kNoMiniportTimeout;
    copyBytes(buffer->cdb, request->cdb, request->cdbLength);
    if (direction == CV_DIRECTION_OUT)
        copyBytes(buffer.tail(), request->data, request->dataLength);

    const CORVANE_STATUS status = sendToPort(record.m_portNumber, buffer.get(), kCVSErrDriver);
    if (status != kCVSInfoNoErr)
        return status;

    const auto& reply = buffer->reply;
    request->commandStatus = reply.commandStatus;
    request->scsiStatus = reply.scsiStatus;
    if (direction == CV_DIRECTION_IN && isBmicStatusOk(reply.commandStatus))
        copyBytes(request->data, buffer.tail(), request->dataLength);

    if (!request->sense)
        request->senseLength = 0;
    deliverSense(request, {reinterpret_cast<const uint8_t*>(&reply), sizeof reply});
    return kCVSInfoNoErr;
}

} // namespace I2CV3
