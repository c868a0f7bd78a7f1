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
    // Nothing unless all of them are there.
    static std::optional<VolumeApi> load();

    std::vector<std::string> volumeNames() const;

    // The folders of a drive on which volumes are mounted, relative to its root.
    std::vector<std::string> mountPointsOn(const std::string& root) const;

    // The volume's name, or an empty text.
    std::string volumeMountedAt(const std::string& path) const;

private:
    VolumeApi() = default;

    BOOL(WINAPI* m_getVolumeNameForVolumeMountPoint)(const char* path, char* name, DWORD size) = nullptr;
    BOOL(WINAPI* m_findVolumeMountPointClose)(HANDLE search) = nullptr;
    HANDLE(WINAPI* m_findFirstVolumeMountPoint)(const char* root, char* folder, DWORD size) = nullptr;
    BOOL(WINAPI* m_findNextVolumeMountPoint)(HANDLE search, char* folder, DWORD size) = nullptr;
    HANDLE(WINAPI* m_findFirstVolume)(char* name, DWORD size) = nullptr;
    BOOL(WINAPI* m_findNextVolume)(HANDLE search, char* name, DWORD size) = nullptr;
    BOOL(WINAPI* m_findVolumeClose)(HANDLE search) = nullptr;
};

} // namespace OperatingSystem
