#pragma once

#include "platform/win32.h"

#include <optional>
#include <string>
#include <vector>

namespace OperatingSystem {

// The volume functions of kernel32. They are looked up at run time so that the library still loads on a
// Windows that lacks them.
class VolumeApi {
public:
    struct Listing {
        std::vector<std::string> names;
        bool complete;
    };

    // Nothing unless all of them are there.
    static std::optional<VolumeApi> load();

    Listing volumeNames() const;

    // The folders of a drive on which volumes are mounted, relative to its root.
    std::vector<std::string> mountPointsOn(const std::string& root) const;

    // The volume's name, or an empty text.
    std::string volumeMountedAt(const std::string& path) const;

private:
    VolumeApi() = default;

    decltype(&GetVolumeNameForVolumeMountPointA) m_getVolumeNameForVolumeMountPoint = nullptr;
    decltype(&FindVolumeMountPointClose) m_findVolumeMountPointClose = nullptr;
    decltype(&FindFirstVolumeMountPointA) m_findFirstVolumeMountPoint = nullptr;
    decltype(&FindNextVolumeMountPointA) m_findNextVolumeMountPoint = nullptr;
    decltype(&FindFirstVolumeA) m_findFirstVolume = nullptr;
    decltype(&FindNextVolumeA) m_findNextVolume = nullptr;
    decltype(&FindVolumeClose) m_findVolumeClose = nullptr;
};

} // namespace OperatingSystem
