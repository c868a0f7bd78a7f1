#include "drivers/sas/sas_disk.h"

#include "base/open_end_struct.h"
#include "drivers/csmi.h"
#include "drivers/driver_node.h"
#include "hardware/scsi_commands.h"

#include <bit>
#include <cstddef>

namespace Driver {

namespace {

constexpr uint32_t CC_CSMI_SAS_SSP_PASSTHRU = 24;

// The data follows.
struct [[gnu::packed]] _CSMI_SAS_SSP_PASSTHRU_BUFFER {
    static constexpr uint8_t kAnyPhyOfThePort = 0xFF;
    static constexpr uint8_t kSenseDataPresent = 2;

    SRB_IO_CONTROL header;
    uint8_t bPhyIdentifier;
    uint8_t bPortIdentifier;
    uint8_t unused30[2];
    SasAddress bDestinationSASAddress;
    uint8_t unused40[8];
    uint8_t bCDBLength;
    uint8_t unused49[3];
    uint8_t bCDB[16];
    uint32_t uFlags;
    uint8_t unused72[24];
    uint32_t uDataLength;
    uint8_t unused100[4];
    uint8_t bDataPresent;
    uint8_t bStatus;
    uint16_t bigEndianResponseLength;
    uint8_t bResponse[256];
    uint32_t uDataBytes;

    std::span<const uint8_t> response() const
    {
        return {bResponse, std::min<size_t>(swapBytes16(bigEndianResponseLength), sizeof bResponse)};
    }
};
using SspBuffer = _CSMI_SAS_SSP_PASSTHRU_BUFFER;
static_assert(sizeof(SspBuffer) == 368 && offsetof(SspBuffer, bCDB) == 52 && offsetof(SspBuffer, bResponse) == 108);

} // namespace

SasDisk::SasDisk(RequestChainNodePtr adapter, uint32_t phy, const PhysicalDiskAddress& address)
    : DefaultPhysicalDrive(noProperty(), std::move(adapter), phy), m_address(address)
{}

// Named by its address and not by its PHY, so that a handle follows the disk when it is moved or replaced.
CORVANE_STATUS SasDisk::read(void*, std::string* name)
{
    const auto words = std::bit_cast<std::array<uint32_t, 2>>(m_address.sasAddress);
    *name = formatText("sas pdrv %X %X", words[0], words[1]);
    return kCVSInfoNoErr;
}

CORVANE_STATUS SasDisk::write(void*, ScsiRequestStruct* scsi)
{
    _CORVANE_SCSI_REQUEST* request = scsi->request;
    const uint32_t flags = transferFlags(scsi->direction);
    if (flags == 0 || request->cdbLength > sizeof SspBuffer::bCDB)
        return kCVSErrDriver;

    void* const data = request->data;
    const uint32_t length = request->dataLength;
    const OpenEndStruct<SspBuffer> buffer(length, sizeof(SspBuffer), &data);
    buffer->header = standardCsmiHeader(CC_CSMI_SAS_SSP_PASSTHRU, buffer.size());
    buffer->bPhyIdentifier = SspBuffer::kAnyPhyOfThePort;
    buffer->bPortIdentifier = m_address.portIdentifier;
    buffer->bDestinationSASAddress = m_address.sasAddress;
    buffer->bCDBLength = request->cdbLength;
    buffer->uFlags = flags;
    buffer->uDataLength = length;
    copyBytes(buffer->bCDB, request->cdb, request->cdbLength);
    if (!sendMiniport(OperatingSystem::WinPort(getProperty<PortProperty>()->m_port), buffer.get()))
        return kCVSErrDriver;

    const uint32_t moved = std::min(uint32_t{buffer->uDataBytes}, length);
    buffer.copyOut(moved);
    request->dataLength = moved;
    request->scsiStatus = buffer->bStatus;
    if (buffer->bDataPresent == SspBuffer::kSenseDataPresent)
        deliverSense(request, buffer->response());
    return kCVSInfoNoErr;
}

} // namespace Driver
