#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <optional>

namespace OperatingSystem {

// 4 on Windows NT 4, which has no Plug and Play; 5 and up since. Nothing when Windows will not say.
inline std::optional<uint32_t> windowsMajorVersion()
{
    OSVERSIONINFOEXA version{.dwOSVersionInfoSize = sizeof version};
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version)))
        return std::nullopt;
    return version.dwMajorVersion;
}

} // namespace OperatingSystem
