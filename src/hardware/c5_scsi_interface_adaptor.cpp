#include "hardware/c5_scsi_interface_adaptor.h"

#include "base/bytes.h"

namespace {

struct [[gnu::packed]] TunnelCdb {
    uint8_t opcode;
    uint8_t addressByte;
    uint8_t unused2;
    uint8_t innerCdb[12];
    uint8_t unused15;
};
static_assert(sizeof(TunnelCdb) == 16);

constexpr uint8_t kTunnelOpcode = 0xC5;

} // namespace

// The low four bits of the address are the LUN, and enclosures answer at LUN 0.
C5ScsiInterfaceAdaptor::C5ScsiInterfaceAdaptor(ScsiDevice& parent, uint8_t bus, uint8_t target)
    : m_parent(parent), m_addressByte(static_cast<uint8_t>(0x80 | (bus & 3) << 5 | (target & 1) << 4))
{}

CORVANE_STATUS C5ScsiInterfaceAdaptor::sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request)
{
    TunnelCdb cdb{.opcode = kTunnelOpcode, .addressByte = m_addressByte};
    if (request->cdbLength > sizeof cdb.innerCdb)
        return kCVSErrRequestFailed;
    copyBytes(cdb.innerCdb, request->cdb, request->cdbLength);

    _CORVANE_SCSI_REQUEST outer{.cdb = &cdb,
                                .cdbLength = sizeof cdb,
                                .data = request->data,
                                .dataLength = request->dataLength,
                                .timeout = request->timeout,
                                .sense = request->sense,
                                .senseLength = request->senseLength};
    const CORVANE_STATUS status = m_parent.sendScsi(direction, &outer);
    request->scsiStatus = outer.scsiStatus;
    request->commandStatus = outer.commandStatus;
    return status;
}
