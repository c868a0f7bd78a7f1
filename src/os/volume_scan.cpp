#include "os/volume_scan.h"

#include "os/volume_api.h"
#include "os/windows_handle.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

using OperatingSystem::VolumeApi;
using OperatingSystem::WinHandle;

namespace {

// The names of all DOS devices, each with its NUL, and then an empty one.
std::string dosDeviceNames()
{
    constexpr DWORD kFirstSize = 65535;
    constexpr DWORD kLargestSize = 64 << 20;
    for (DWORD size = kFirstSize; size <= kLargestSize; size *= 2) {
        std::string names(size, '\0');
        if (QueryDosDeviceA(nullptr, names.data(), size) != 0)
            return names;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
    }
    return {};
}

struct [[gnu::packed]] DiskExtent {
    uint32_t diskNumber;
    uint32_t padding;
    uint64_t startingOffset;
    uint64_t length;
};

struct [[gnu::packed]] VolumeDiskExtents {
    uint32_t count;
    uint32_t padding;
    DiskExtent extents[42];
    uint8_t unused[8];
};
static_assert(sizeof(VolumeDiskExtents) == 1024);

std::optional<DiskExtent> firstExtentOf(const std::string& volumeName)
{
    // With its last backslash the name would open the root directory and not the volume.
    const WinHandle volume(volumeName.substr(0, volumeName.size() - 1));
    VolumeDiskExtents reply{};
    if (!volume.control(IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, &reply, sizeof reply) || reply.count == 0)
        return std::nullopt;
    return reply.extents[0];
}

// By volume name. Of several paths to one volume, the last one found stays.
std::map<std::string, std::string> scanMountPaths(const VolumeApi& api, MountedOn drives)
{
    std::map<std::string, std::string> paths;
    const auto assign = [&](const std::string& path) {
        if (const std::string name = api.volumeMountedAt(path); !name.empty())
            paths[name] = path;
    };

    constexpr int kDriveC = 2;
    const DWORD letters = GetLogicalDrives();
    for (int bit = kDriveC; bit < 32; ++bit) {
        if ((letters >> bit & 1) == 0)
            continue;
        const std::string root{static_cast<char>('A' + bit), ':', '\\'};
        if (drives == MountedOn::FixedDrives && GetDriveTypeA(root.c_str()) != DRIVE_FIXED)
            continue;
        assign(root);
        for (const std::string& folder : api.mountPointsOn(root))
            assign(root + folder);
    }
    return paths;
}

void arrange(VolumeList& volumes)
{
    std::sort(volumes.begin(), volumes.end(),
              [](const VolumeRecord& a, const VolumeRecord& b) { return a.m_startingOffset < b.m_startingOffset; });
    volumes.resize(std::min(volumes.size(), kMostVolumesPerDisk));
    uint32_t index = 0;
    for (VolumeRecord& volume : volumes)
        volume.m_index = index++;
}

} // namespace

std::vector<WindowsDisk> scanPhysicalDrives()
{
    constexpr std::string_view kPrefix = "PhysicalDrive";
    std::vector<WindowsDisk> disks;
    const std::string names = dosDeviceNames();
    for (size_t start = 0; start < names.size() && names[start] != '\0';) {
        const std::string name = &names[start];
        if (name.starts_with(kPrefix))
            disks.push_back({R"(\\.\)" + name, static_cast<uint32_t>(std::strtol(&name[kPrefix.size()], nullptr, 10))});
        start += name.size() + 1;
    }
    return disks;
}

VolumeScan scanVolumes(MountedOn drives)
{
    const std::optional<VolumeApi> api = VolumeApi::load();
    if (!api)
        return {};

    // Opening a floppy's volume would spin the drive up.
    const std::string floppyA = api->volumeMountedAt(R"(A:\)");
    const std::string floppyB = api->volumeMountedAt(R"(B:\)");

    std::map<uint32_t, VolumeList> disks;
    const VolumeApi::Listing listing = api->volumeNames();
    for (const std::string& name : listing.names) {
        if (name == floppyA || name == floppyB)
            continue;
        if (const auto extent = firstExtentOf(name))
            disks[uint32_t{extent->diskNumber}].push_back(
                {0, name, std::string(VolumeRecord::kNotMounted), extent->startingOffset, extent->length});
    }

    const auto mountPaths = scanMountPaths(*api, drives);
    for (auto& [number, volumes] : disks) {
        arrange(volumes);
        for (VolumeRecord& volume : volumes)
            if (const auto found = mountPaths.find(volume.m_volumeName); found != mountPaths.end())
                volume.m_mountPath = found->second;
    }
    return {std::move(disks), listing.complete};
}
