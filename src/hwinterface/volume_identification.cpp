#include "hwinterface/volume_identification.h"

#include "base/bytes.h"
#include "os/scsi_disk.h"

#include <cstddef>

using OperatingSystem::WinHandle;

namespace I2CV3::VolumeIdentification {

namespace {

constexpr uint8_t kIdentificationPageCode = 0x83;

struct IdentificationPage {
    uint8_t peripheral;
    uint8_t pageCode;
    uint8_t unused2;
    uint8_t length;
    uint8_t descriptors[153];
};
static_assert(sizeof(IdentificationPage) == 157);

// The identifier follows.
struct DescriptorHeader {
    uint8_t codeSet;
    uint8_t associationAndType;
    uint8_t unused2;
    uint8_t length;

    bool isNaa() const { return (associationAndType & 0x0F) == 3; }
};

_CORVANE_SCSI_REQUEST inquiryInto(IdentificationPage* page)
{
    static constexpr uint8_t kCdb[] = {0x12, 0x01, kIdentificationPageCode, 0, sizeof *page, 0};
    return {.cdb = kCdb, .cdbLength = sizeof kCdb, .data = page, .dataLength = sizeof *page};
}

// Of several identifiers the last counts.
std::optional<UniqueId> parseDeviceIdentificationPage(const IdentificationPage& page)
{
    constexpr uint8_t kShortestPage = 28;
    constexpr uint8_t kRegisteredExtended = 6;

    if (page.pageCode != kIdentificationPageCode || page.length < kShortestPage)
        return std::nullopt;

    UniqueId id{};
    constexpr size_t kRoom = sizeof page.descriptors;
    for (size_t at = 0; at < page.length && at + sizeof(DescriptorHeader) <= kRoom;) {
        DescriptorHeader header;
        copyBytes(&header, page.descriptors + at, sizeof header);
        at += sizeof header;
        if (header.isNaa() && header.length == id.size() && at + id.size() <= kRoom &&
            page.descriptors[at] >> 4 == kRegisteredExtended)
            copyBytes(id.data(), page.descriptors + at, id.size());
        at += header.length;
    }
    return isAllZero(id) ? std::nullopt : std::optional(id);
}

std::optional<_CORVANE_SCSI_ADDRESSING_INFO> getScsiAddress(const WinHandle& disk)
{
    struct [[gnu::packed]] {
        uint32_t length;
        uint8_t port;
        _CORVANE_SCSI_ADDRESSING_INFO address;
    } reply{};
    static_assert(sizeof reply == 8);

    if (!disk.control(IOCTL_SCSI_GET_ADDRESS, nullptr, 0, &reply, sizeof reply))
        return std::nullopt;
    return reply.address;
}

} // namespace

std::optional<UniqueId> identifyDisk(const std::string& diskPath)
{
    constexpr uint32_t kTimeout = 200;

    const WinHandle disk(diskPath, {.flags = FILE_FLAG_WRITE_THROUGH | FILE_FLAG_NO_BUFFERING});
    const auto address = getScsiAddress(disk);
    if (!address)
        return std::nullopt;

    // The page itself shows whether the disk answered, so its SCSI status is not looked at.
    alignas(kPassThroughAlignment) IdentificationPage page{};
    _CORVANE_SCSI_REQUEST request = inquiryInto(&page);
    request.timeout = kTimeout;
    if (sendPassThroughDirect(disk, CV_DIRECTION_IN, &request, *address) != kCVSInfoNoErr)
        return std::nullopt;
    return parseDeviceIdentificationPage(page);
}

std::optional<UniqueId> identifyThroughController(const SchemaObjectEssentialData& logicalDrive,
                                                  const Win32IoCtlCmdGroup& group)
{
    alignas(kPassThroughAlignment) IdentificationPage page{};
    _CORVANE_SCSI_REQUEST request = inquiryInto(&page);
    if (group.sendScsi(logicalDrive, CV_DIRECTION_IN, &request) != kCVSInfoNoErr || request.scsiStatus != 0)
        return std::nullopt;
    return parseDeviceIdentificationPage(page);
}

} // namespace I2CV3::VolumeIdentification
