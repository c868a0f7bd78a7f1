#include "drivers/nonarray/drive_type_probe.h"

#include "drivers/nonarray/disk_transports.h"

#include <algorithm>

using Hardware::DriveType;
using OperatingSystem::WinHandle;

namespace Driver::NonArray {

namespace {

// Windows hands these buffers straight to the adapter, which may need them aligned.
struct alignas(8) SupportedVpdPages {
    uint8_t unused[3];
    uint8_t count;
    uint8_t pages[124];
};
static_assert(sizeof(SupportedVpdPages) == 128);

struct alignas(8) IdentifyData {
    uint8_t unused[512];
};

template <class Transport, class Command, class Reply>
bool tryRead(const WinHandle& disk, Transport send, const Command& command, uint32_t timeout, Reply* reply)
{
    *reply = {};
    _CORVANE_SCSI_REQUEST request{
        .cdb = &command, .cdbLength = sizeof command, .data = reply, .dataLength = sizeof *reply, .timeout = timeout};
    return send(disk, {CV_DIRECTION_IN, &request});
}

// An adapter answers INQUIRY for a SATA disk too, but does not offer the extended page for it.
bool isSasDrive(const WinHandle& disk)
{
    constexpr uint8_t kListVpdPages[] = {0x12, 0x01, 0x00, 0x00, sizeof(SupportedVpdPages), 0x00};
    constexpr uint8_t kExtendedInquiryPage = 0x86;
    constexpr uint32_t kTimeout = 30;

    SupportedVpdPages list;
    if (!tryRead(disk, sendScsiPassThrough, kListVpdPages, kTimeout, &list))
        return false;
    return std::count(list.pages, list.pages + std::min<size_t>(list.count, sizeof list.pages), kExtendedInquiryPage) >
           0;
}

DriveType probeAtaDrive(const WinHandle& disk)
{
    constexpr uint8_t kIdentifyDevice = 0xEC;
    constexpr AtaTaskFile kDirect{.current = {.command = kIdentifyDevice}};
    // PIO data-in, with a count of 0 where sendSatPassThrough would put 1.
    constexpr uint8_t kTranslated[] = {kAtaPassThrough16, 0x08, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       kIdentifyDevice,   0};
    constexpr uint32_t kTimeout = 2;

    IdentifyData identity;
    if (tryRead(disk, sendAtaPassThrough, kDirect, kTimeout, &identity))
        return DriveType::Sata;
    if (tryRead(disk, sendScsiPassThrough, kTranslated, kTimeout, &identity))
        return DriveType::SataBehindSas;
    return DriveType::Unknown;
}

} // namespace

DriveType probeDriveType(const WinHandle& disk)
{
    return isSasDrive(disk) ? DriveType::Sas : probeAtaDrive(disk);
}

} // namespace Driver::NonArray
