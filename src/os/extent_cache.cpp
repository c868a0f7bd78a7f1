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
    m_disks = scanDisksWithVolumes();
}

VolumeList ExtInfo::getDiskExtents(const std::string& diskPath)
{
    const std::lock_guard guard(m_lock);
    if (!m_disks)
        m_disks = scanDisksWithVolumes();
    const auto disk = m_disks->find(diskPath);
    return disk != m_disks->end() ? disk->second : VolumeList();
}

std::map<std::string, VolumeList> scanDisksWithVolumes()
{
    const std::vector<WindowsDisk> disks = scanPhysicalDrives();
    const std::map<uint32_t, VolumeList> volumes = scanVolumes(MountedOn::FixedDrives);
    std::map<std::string, VolumeList> result;
    for (const WindowsDisk& disk : disks)
        if (const auto found = volumes.find(disk.number); found != volumes.end())
            result.emplace(disk.path, found->second);
    return result;
}

} // namespace OperatingSystem
