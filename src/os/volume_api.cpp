#include "os/volume_api.h"

#include "base/text.h"
#include "os/windows_version.h"
#include "platform/loaded_module.h"

#include <array>
#include <memory>

namespace OperatingSystem {

namespace {

using PathBuffer = std::array<char, MAX_PATH>;

// Runs a find-first, find-next search to its end, or as far as it gets.
template <class First, class Next, class Close>
VolumeApi::Listing findAll(First first, Next next, Close close)
{
    PathBuffer found{};
    HANDLE search = first(found.data(), MAX_PATH);
    if (search == INVALID_HANDLE_VALUE)
        return {{}, GetLastError() == ERROR_NO_MORE_FILES};
    const std::unique_ptr<void, Close> owner(search, close);

    std::vector<std::string> all;
    do {
        all.push_back(textOf(found));
        found = {};
    } while (next(search, found.data(), MAX_PATH));
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    return {std::move(all), complete};
}

} // namespace

std::optional<VolumeApi> VolumeApi::load()
{
    constexpr uint32_t kWindows2000 = 5;
    if (windowsMajorVersion().value_or(0) < kWindows2000)
        return std::nullopt;

    VolumeApi api;
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    const bool complete =
        findEntryPoint(kernel, "GetVolumeNameForVolumeMountPointA", &api.m_getVolumeNameForVolumeMountPoint) &&
        findEntryPoint(kernel, "FindVolumeMountPointClose", &api.m_findVolumeMountPointClose) &&
        findEntryPoint(kernel, "FindFirstVolumeMountPointA", &api.m_findFirstVolumeMountPoint) &&
        findEntryPoint(kernel, "FindNextVolumeMountPointA", &api.m_findNextVolumeMountPoint) &&
        findEntryPoint(kernel, "FindFirstVolumeA", &api.m_findFirstVolume) &&
        findEntryPoint(kernel, "FindNextVolumeA", &api.m_findNextVolume) &&
        findEntryPoint(kernel, "FindVolumeClose", &api.m_findVolumeClose) &&
        GetProcAddress(kernel, "DeleteVolumeMountPointA") && GetProcAddress(kernel, "SetVolumeMountPointA");
    return complete ? std::optional(api) : std::nullopt;
}

VolumeApi::Listing VolumeApi::volumeNames() const
{
    return findAll(m_findFirstVolume, m_findNextVolume, m_findVolumeClose);
}

std::vector<std::string> VolumeApi::mountPointsOn(const std::string& root) const
{
    const auto first = [&](char* folder, DWORD size) {
        return m_findFirstVolumeMountPoint(root.c_str(), folder, size);
    };
    return findAll(first, m_findNextVolumeMountPoint, m_findVolumeMountPointClose).names;
}

std::string VolumeApi::volumeMountedAt(const std::string& path) const
{
    PathBuffer name{};
    return m_getVolumeNameForVolumeMountPoint(path.c_str(), name.data(), MAX_PATH) ? textOf(name) : std::string();
}

} // namespace OperatingSystem
