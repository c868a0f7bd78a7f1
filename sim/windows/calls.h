#pragma once

#include "platform/win32.h"

#include <string_view>

// Every Windows function that the server answers. Each is defined in namespace sim::calls.
// clang-format off
#define SIM_FOR_EACH_CALL(X) \
    X(CloseHandle) \
    X(CreateFileA) \
    X(DeviceIoControl) \
    X(QueryDosDeviceA) \
    X(GetLogicalDrives) \
    X(GetDriveTypeA) \
    X(GetVolumeNameForVolumeMountPointA) \
    X(FindFirstVolumeA) \
    X(FindNextVolumeA) \
    X(FindVolumeClose) \
    X(FindFirstVolumeMountPointA) \
    X(FindNextVolumeMountPointA) \
    X(FindVolumeMountPointClose) \
    X(SetVolumeMountPointA) \
    X(DeleteVolumeMountPointA) \
    X(CreateThread) \
    X(WaitForSingleObject) \
    X(FreeLibrary) \
    X(GetModuleFileNameA) \
    X(GetModuleHandleA) \
    X(GetProcAddress) \
    X(LoadLibraryA) \
    X(GetSystemDirectoryA) \
    X(GetSystemInfo) \
    X(GetVersionExA) \
    X(RegCloseKey) \
    X(RegEnumKeyExA) \
    X(RegOpenKeyExA) \
    X(RegQueryValueExA) \
    X(CM_Get_Parent) \
    X(SetupDiDestroyDeviceInfoList) \
    X(SetupDiEnumDeviceInfo) \
    X(SetupDiEnumDeviceInterfaces) \
    X(SetupDiGetClassDevsA) \
    X(SetupDiGetDeviceInterfaceDetailA) \
    X(SetupDiGetDeviceRegistryPropertyA)
// clang-format on

// On Windows they are ordinary functions, which the DLL's imports are pointed at. Natively C linkage makes
// them the very functions that the library links to.
// NOLINTBEGIN(bugprone-macro-parentheses)
#ifdef _WIN32
#define SIM_DECLARE_CALL(name) decltype(::name) name;
#else
#define SIM_DECLARE_CALL(name) extern "C" [[gnu::visibility("default")]] decltype(::name) name;
#endif
// NOLINTEND(bugprone-macro-parentheses)

namespace sim {

namespace calls {
SIM_FOR_EACH_CALL(SIM_DECLARE_CALL) // NOLINT(readability-redundant-declaration)
} // namespace calls

inline BOOL failWith(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// Null for a function that the server leaves to the host.
FARPROC simulatedCall(std::string_view name);

} // namespace sim
