#include "os/logical_drive_disk.h"

#include "base/text.h"
#include "chain/requesting_device.h"
#include "hardware/default_disk_extent.h"
#include "os/extent_cache.h"
#include "os/scsi_disk.h"

#include <algorithm>

using Hardware::DefaultLogicalDrive;

namespace OperatingSystem {

namespace {

constexpr uint16_t kCarriesVolume = 1;

struct LogicalDriveInfo : MemoryManaged {
    explicit LogicalDriveInfo(const _CORVANE_DRIVE_INFO& info) : record(info) {}
    const _CORVANE_DRIVE_INFO record;
};

struct DeviceIdentificationPage {
    uint8_t unused0[3];
    uint8_t pageLength;
    uint8_t unused4[3];
    uint8_t firstIdentifierLength;
    UniqueId firstIdentifier;
    uint8_t rest[231];
};
static_assert(sizeof(DeviceIdentificationPage) == 255);

// The 16 bytes where the device's first identifier starts, whatever its kind. Zeros when it gives none.
UniqueId readDeviceId(ScsiDevice& device)
{
    alignas(kPassThroughAlignment) DeviceIdentificationPage page{};
    const uint8_t inquiry[] = {0x12, 0x01, 0x83, 0x00, sizeof page, 0x00};
    _CORVANE_SCSI_REQUEST request{
        .cdb = inquiry, .cdbLength = sizeof inquiry, .data = &page, .dataLength = sizeof page};
    const bool answered = device.sendScsi(CV_DIRECTION_IN, &request) == kCVSInfoNoErr && request.scsiStatus == 0 &&
                          request.commandStatus == 0;
    return answered && page.pageLength != 0 && page.firstIdentifierLength != 0 ? page.firstIdentifier : UniqueId{};
}

// The controller's word for it, or else the drive's own.
UniqueId identifierOf(DefaultLogicalDrive& drive)
{
    if (drive.getUniqueId()[0] != 0)
        return drive.getUniqueId();
    RequestingDevice<DefaultLogicalDrive, CV_OBJ_LOGICAL_DISK> device(drive.getSelf());
    return readDeviceId(device);
}

UniqueId identifierOf(const std::string& diskPath)
{
    ScsiDisk disk(diskPath);
    return readDeviceId(disk);
}

std::string findDiskByUniqueId(const UniqueId& id)
{
    if (isAllZero(id))
        return {};
    for (const WindowsDisk& disk : scanPhysicalDrives())
        if (identifierOf(disk.path) == id)
            return disk.path;
    return {};
}

VolumeList cachedVolumesOf(const _CORVANE_DRIVE_INFO& info)
{
    return ExtInfo::instance().getDiskExtents(textOf(info.diskName));
}

} // namespace

_CORVANE_DRIVE_INFO driveInfoOf(DefaultLogicalDrive& drive)
{
    if (const auto* known = drive.findLocalProperty<LogicalDriveInfo>())
        return known->record;

    const UniqueId id = identifierOf(drive);
    _CORVANE_DRIVE_INFO info{};
    setText(info.diskName, findDiskByUniqueId(id));
    info.flags = cachedVolumesOf(info).empty() ? 0 : kCarriesVolume;
    copyField(info.uniqueId, id);
    copyField(info.productId, drive.getProductId());
    copyField(info.enclosureWwid, drive.getEnclosureWwid());
    info.isExternal = drive.isExternal();
    drive.setLocalProperty(new LogicalDriveInfo(info));
    return info;
}

void discoverDiskExtents(DefaultLogicalDrive& drive, DeviceList* children)
{
    for (const VolumeRecord& volume : cachedVolumesOf(driveInfoOf(drive)))
        append(children, makeDevice<Hardware::DefaultDiskExtent, CV_OBJ_DISK_EXTENT>(
                             drive.getSelf(), volume.m_index, volume.m_startingOffset, volume.m_extentLength,
                             volume.m_mountPath));
}

bool carriesVolumeNow(DefaultLogicalDrive& drive)
{
    const UniqueId driveId = identifierOf(drive);
    const _CORVANE_DRIVE_INFO known = driveInfoOf(drive);

    // If either gives no identifier, fall back on the disk that was matched earlier.
    const auto isThisDrive = [&](const std::string& diskPath) {
        const UniqueId diskId = identifierOf(diskPath);
        if (isAllZero(driveId) || isAllZero(diskId))
            return diskPath == textOf(known.diskName);
        return diskId == driveId;
    };

    // A drive with two paths to it is two Windows disks, and its volumes may be on either.
    const auto [disks, complete] = scanDisksWithVolumes();
    if (std::any_of(disks.begin(), disks.end(), [&](const auto& disk) { return isThisDrive(disk.first); }))
        return true;

    // A scan that broke off has not shown that a volume seen earlier is gone.
    return !complete && (known.flags & kCarriesVolume) != 0;
}

} // namespace OperatingSystem
