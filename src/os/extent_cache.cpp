#include "os/extent_cache.h"

#include "base/singleton.h"

#include <mutex>

namespace OperatingSystem {

namespace {
Singleton<ExtInfo> s_cache;
}

ExtInfo& ExtInfo::instance()
{
    return s_cache.get();
}

void ExtInfo::refresh()
{
    const std::lock_guard guard(m_lock);
    m_disks = scanDisksWithVolumes().byPath;
}

VolumeList ExtInfo::getDiskExtents(const std::string& diskPath)
{
    const std::lock_guard guard(m_lock);
    if (!m_disks)
        m_disks = scanDisksWithVolumes().byPath;
    const auto disk = m_disks->find(diskPath);
    return disk != m_disks->end() ? disk->second : VolumeList();
}

DiskScan scanDisksWithVolumes()
{
    const std::vector<WindowsDisk> disks = scanPhysicalDrives();
    const VolumeScan volumes = scanVolumes(MountedOn::FixedDrives);

    DiskScan result{.complete = volumes.complete && !disks.empty()};
    for (const WindowsDisk& disk : disks)
        if (const auto found = volumes.byDiskNumber.find(disk.number); found != volumes.byDiskNumber.end())
            result.byPath.emplace(disk.path, found->second);
    return result;
}

} // namespace OperatingSystem
