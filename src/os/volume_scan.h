#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// What Windows says, at this moment, about its disks and the volumes on them.

struct WindowsDisk {
    std::string path; // \\.\PhysicalDriveN
    uint32_t number;  // N
};

// In the order of the DOS device list.
std::vector<WindowsDisk> scanPhysicalDrives();

// A volume, on the disk that holds its first extent.
struct VolumeRecord {
    static constexpr std::string_view kNotMounted = "Unknown";

    uint32_t m_index;         // its place on the disk, from 0
    std::string m_volumeName; // \\?\Volume{...}\ with the backslash
    std::string m_mountPath;  // a drive's root, a folder, or kNotMounted
    uint64_t m_startingOffset;
    uint64_t m_extentLength;
};

// One disk's volumes in the order they lie on it, as far as the first kMostVolumesPerDisk.
using VolumeList = std::vector<VolumeRecord>;
constexpr size_t kMostVolumesPerDisk = 32;

// Which drive letters, with the folders below them, count as mount paths.
enum class MountedOn { FixedDrives, AllDrives };

struct VolumeScan {
    std::map<uint32_t, VolumeList> byDiskNumber; // for the disks that have any
    bool complete;                               // false when Windows could not list them all
};

VolumeScan scanVolumes(MountedOn drives);
