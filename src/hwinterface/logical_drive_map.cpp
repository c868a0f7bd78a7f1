#include "hwinterface/logical_drive_map.h"

#include "base/corvane_mutex.h"
#include "base/singleton.h"
#include "base/text.h"
#include "hwinterface/volume_identification.h"

#include <mutex>

namespace I2CV3 {

namespace {

struct CurrentSnapshot {
    CorvaneMutex mutex;
    std::shared_ptr<const LogicalDriveMap> map;
};

Singleton<CurrentSnapshot> s_current;

} // namespace

std::shared_ptr<const LogicalDriveMap> LogicalDriveMap::instance()
{
    CurrentSnapshot& current = s_current.get();
    const std::lock_guard guard(current.mutex);
    if (!current.map)
        current.map = std::make_shared<LogicalDriveMap>();
    return current.map;
}

void LogicalDriveMap::release()
{
    CurrentSnapshot& current = s_current.get();
    const std::lock_guard guard(current.mutex);
    current.map.reset();
}

LogicalDriveMap::LogicalDriveMap()
{
    // A disk that is seen through two paths keeps the first.
    std::map<UniqueId, uint32_t> diskNumbers;
    for (const WindowsDisk& disk : scanPhysicalDrives())
        if (const auto id = VolumeIdentification::identifyDisk(disk.path))
            diskNumbers.emplace(*id, disk.number);

    auto volumes = scanVolumes(MountedOn::AllDrives).byDiskNumber;
    for (const auto& [id, number] : diskNumbers)
        m_disks[id] = {formatText(R"(\\.\PhysicalDrive%u)", number), std::move(volumes[number])};
}

std::optional<LogicalDriveMap::DiskInfo> LogicalDriveMap::lookup(const UniqueId& id) const
{
    CV_ASSERT(isInvariant());
    const auto found = m_disks.find(id);
    return found != m_disks.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<LogicalDriveMap::DiskInfo>
LogicalDriveMap::findByController(const SchemaObjectEssentialData& logicalDrive, const Win32IoCtlCmdGroup& group) const
{
    const auto id = VolumeIdentification::identifyThroughController(logicalDrive, group);
    return id ? lookup(*id) : std::nullopt;
}

} // namespace I2CV3
