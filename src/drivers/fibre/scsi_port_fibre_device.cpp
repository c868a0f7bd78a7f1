#include "drivers/fibre/scsi_port_fibre_device.h"

#include "base/open_end_struct.h"
#include "drivers/miniport.h"

#include <cstddef>

using OperatingSystem::WinPort;

namespace Driver {

namespace {

enum FibreControlCode : uint32_t { kGetAddress = 1, kScsi3PassThrough = 2, kGetNames = 3 };

constexpr uint8_t kCdbSize = 16;

struct [[gnu::packed]] AddressBuffer {
    SRB_IO_CONTROL header;
    FibreAddress address;
};
static_assert(sizeof(AddressBuffer) == 44);

struct [[gnu::packed]] NamesBuffer {
    SRB_IO_CONTROL header;
    BusTargetLun location;
    uint8_t unused31;
    uint8_t wwn1[8];
    uint8_t wwn2[8];
    uint32_t unused48;
    uint32_t flags;
    uint32_t unused56;
};
static_assert(sizeof(NamesBuffer) == 60 && offsetof(NamesBuffer, flags) == 52);

// The data follows.
struct [[gnu::packed]] _CSMI_FC_SCSI3_PASSTHRU_BUFFER {
    SRB_IO_CONTROL header;
    std::array<uint8_t, 4> device;
    LunAddress unit;
    uint8_t cdbLength;
    uint8_t bus;
    uint8_t target;
    uint8_t unused43;
    uint8_t cdb[kCdbSize];
    uint32_t transferFlags;
    uint8_t unused64[20];
    uint8_t scsiStatus;
    uint8_t unused85[3];
    uint8_t sense[40];
    uint8_t unused128[20];
};
static_assert(sizeof(_CSMI_FC_SCSI3_PASSTHRU_BUFFER) == 148);
static_assert(offsetof(_CSMI_FC_SCSI3_PASSTHRU_BUFFER, cdb) == 44);
static_assert(offsetof(_CSMI_FC_SCSI3_PASSTHRU_BUFFER, sense) == 88);

using CsmiFibrePassThruBuffer = OpenEndStruct<_CSMI_FC_SCSI3_PASSTHRU_BUFFER>;

SRB_IO_CONTROL fibreHeader(FibreControlCode controlCode, uint32_t requestSize)
{
    return miniportHeader("VTLFC", kNoMiniportTimeout, controlCode, requestSize);
}

// Every CDB travels as 16 bytes. A shorter one is marked, and tells its true length in the last byte.
void fillCdb(uint8_t (&cdb)[kCdbSize], const _CORVANE_SCSI_REQUEST& request)
{
    copyBytes(cdb, request.cdb, request.cdbLength);
    if (request.cdbLength != kCdbSize) {
        cdb[12] = 0xFF;
        cdb[15] = request.cdbLength;
    }
}

} // namespace

std::optional<FibreAddress> requestFibreAddress(const WinPort& port, BusTargetLun location)
{
    AddressBuffer buffer{fibreHeader(kGetAddress, sizeof buffer), {location}};
    if (!sendMiniport(port, &buffer))
        return std::nullopt;
    return buffer.address;
}

CORVANE_STATUS requestFibreNames(uint32_t port, BusTargetLun location, _CORVANE_FIBRE_DEVICE_INFO* info)
{
    NamesBuffer buffer{fibreHeader(kGetNames, sizeof buffer), location};
    if (!sendMiniport(WinPort(port), &buffer))
        return kCVSErrDriver;

    constexpr uint32_t kPublicFlags = 3;
    *info = {.flags = buffer.flags & kPublicFlags};
    copyField(info->wwn1, buffer.wwn1);
    copyField(info->wwn2, buffer.wwn2);
    return kCVSInfoNoErr;
}

ScsiPortFibreDevice ScsiPortFibreDevice::unit(const LunAddress& lun) const
{
    FibreAddress address = m_address;
    address.unit = lun;
    return {m_port, address};
}

CORVANE_STATUS ScsiPortFibreDevice::sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request)
{
    if (request->cdbLength > kCdbSize)
        return kCVSErrRequestFailed;
    direction &= ~kNoDataPhaseBits;

    const CsmiFibrePassThruBuffer buffer(request->dataLength);
    buffer->header = fibreHeader(kScsi3PassThrough, buffer.requestSize());
    buffer->device = m_address.device;
    buffer->unit = m_address.unit;
    buffer->cdbLength = kCdbSize;
    buffer->bus = m_address.location.bus;
    buffer->target = m_address.location.target;
    fillCdb(buffer->cdb, *request);
    buffer->transferFlags = transferFlags(direction);
    if (direction == CV_DIRECTION_OUT)
        copyBytes(buffer.tail(), request->data, request->dataLength);

    if (!sendMiniport(WinPort(m_port), buffer.get()))
        return kCVSErrDriver;

    request->scsiStatus = buffer->scsiStatus;
    request->commandStatus = 0;
    if (direction == CV_DIRECTION_IN)
        copyBytes(request->data, buffer.tail(), request->dataLength);
    deliverSense(request, buffer->sense);
    return kCVSInfoNoErr;
}

} // namespace Driver
