#pragma once

#include "os/volume_scan.h"
#include "platform/critical_section.h"

#include <map>
#include <optional>
#include <string>

namespace OperatingSystem {

// The volumes on each Windows disk, as they were at the last refresh, or else when first asked for.
class ExtInfo {
public:
    static ExtInfo& instance();

    void refresh();

    // None for a disk that is not known.
    VolumeList getDiskExtents(const std::string& diskPath);

private:
    CriticalSection m_lock;
    std::optional<std::map<std::string, VolumeList>> m_disks;
};

struct DiskScan {
    std::map<std::string, VolumeList> byPath; // for the disks that have any volumes
    bool complete;                            // false when Windows could not list its disks, or all their volumes
};

// This asks Windows and leaves the cache alone.
DiskScan scanDisksWithVolumes();

} // namespace OperatingSystem
