#pragma once

// The little of Windows that the library uses, declared for the sanitizer builds. The simulated server
// defines the functions. Include platform/win32.h, not this file.

#include <cstddef>
#include <cstdint>

#define WINAPI

using BOOL = int;
using BYTE = uint8_t;
using UCHAR = uint8_t;
using WORD = uint16_t;
using USHORT = uint16_t;
using DWORD = uint32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using SIZE_T = size_t;
using ULONG_PTR = uintptr_t;

using HANDLE = void*;
using HGLOBAL = void*;
using HDEVINFO = void*;
using HKEY = struct OpaqueKey*;
using HWND = struct OpaqueWindow*;
using HMODULE = struct OpaqueModule*;
using HINSTANCE = HMODULE;
using FARPROC = intptr_t (*)();
using LPTHREAD_START_ROUTINE = DWORD (*)(void*);
using REGSAM = DWORD;
using DEVINST = DWORD;
using CONFIGRET = DWORD;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;
constexpr DWORD MAX_PATH = 260;
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(-1))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(0x80000002))

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_INVALID_FUNCTION = 1;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_DATA = 13;
constexpr LONG ERROR_NO_MORE_FILES = 18;
constexpr LONG ERROR_GEN_FAILURE = 31;
constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
constexpr LONG ERROR_MOD_NOT_FOUND = 126;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;

// ---- Threads, locks and the clock

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    void* lpSecurityDescriptor;
    BOOL bInheritHandle;
};

struct CRITICAL_SECTION {
    alignas(void*) std::byte opaque[40];
};

struct FILETIME {
    DWORD dwLowDateTime, dwHighDateTime;
};

struct SYSTEMTIME {
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

// ---- Modules and the machine

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 4;
constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr WORD PROCESSOR_ARCHITECTURE_IA64 = 6;

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
};

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformId;
    char szCSDVersion[128];
};

struct OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformId;
    char szCSDVersion[128];
    BYTE servicePackAndProduct[8];
};

// ---- Devices

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 1;
constexpr DWORD FILE_SHARE_WRITE = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000;

constexpr DWORD IOCTL_SCSI_GET_INQUIRY_DATA = 0x4100C;
constexpr DWORD IOCTL_SCSI_GET_ADDRESS = 0x41018;
constexpr DWORD IOCTL_SCSI_RESCAN_BUS = 0x4101C;
constexpr DWORD IOCTL_SCSI_MINIPORT = 0x4D008;
constexpr DWORD IOCTL_SCSI_PASS_THROUGH_DIRECT = 0x4D014;
constexpr DWORD IOCTL_ATA_PASS_THROUGH_DIRECT = 0x4D030;
constexpr DWORD IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS = 0x560000;

constexpr UINT DRIVE_FIXED = 3;

constexpr UCHAR SCSI_IOCTL_DATA_OUT = 0;
constexpr UCHAR SCSI_IOCTL_DATA_IN = 1;
constexpr UCHAR SCSI_IOCTL_DATA_UNSPECIFIED = 2;

constexpr USHORT ATA_FLAGS_DRDY_REQUIRED = 1;
constexpr USHORT ATA_FLAGS_DATA_IN = 2;
constexpr USHORT ATA_FLAGS_DATA_OUT = 4;
constexpr USHORT ATA_FLAGS_48BIT_COMMAND = 8;

struct OVERLAPPED;

struct SRB_IO_CONTROL {
    ULONG HeaderLength;
    UCHAR Signature[8];
    ULONG Timeout, ControlCode, ReturnCode, Length;
};

struct SCSI_PASS_THROUGH_DIRECT {
    USHORT Length;
    UCHAR ScsiStatus, PathId, TargetId, Lun, CdbLength, SenseInfoLength, DataIn;
    ULONG DataTransferLength, TimeOutValue;
    void* DataBuffer;
    ULONG SenseInfoOffset;
    UCHAR Cdb[16];
};

struct ATA_PASS_THROUGH_DIRECT {
    USHORT Length, AtaFlags;
    UCHAR PathId, TargetId, Lun, ReservedAsUchar;
    ULONG DataTransferLength, TimeOutValue, ReservedAsUlong;
    void* DataBuffer;
    UCHAR PreviousTaskFile[8], CurrentTaskFile[8];
};

// ---- The registry

constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x8;
constexpr REGSAM KEY_READ = 0x20019;

// ---- SetupAPI

constexpr DWORD DIGCF_PRESENT = 0x02;
constexpr DWORD DIGCF_ALLCLASSES = 0x04;
constexpr DWORD DIGCF_DEVICEINTERFACE = 0x10;

constexpr DWORD SPDRP_DEVICEDESC = 0x00;
constexpr DWORD SPDRP_CLASS = 0x07;
constexpr DWORD SPDRP_MFG = 0x0B;
constexpr DWORD SPDRP_FRIENDLYNAME = 0x0C;
constexpr DWORD SPDRP_LOCATION_INFORMATION = 0x0D;
constexpr DWORD SPDRP_PHYSICAL_DEVICE_OBJECT_NAME = 0x0E;
constexpr DWORD SPDRP_UI_NUMBER = 0x10;

constexpr CONFIGRET CR_SUCCESS = 0;
constexpr CONFIGRET CR_NO_SUCH_DEVNODE = 0x0D;

struct GUID {
    uint32_t Data1;
    uint16_t Data2, Data3;
    uint8_t Data4[8];
};

struct SP_DEVINFO_DATA {
    DWORD cbSize;
    GUID ClassGuid;
    DEVINST DevInst;
    ULONG_PTR Reserved;
};

struct SP_DEVICE_INTERFACE_DATA {
    DWORD cbSize;
    GUID InterfaceClassGuid;
    DWORD Flags;
    ULONG_PTR Reserved;
};

struct SP_DEVICE_INTERFACE_DETAIL_DATA_A {
    DWORD cbSize;
    char DevicePath[1];
};

#pragma GCC visibility push(default)
extern "C" {

BOOL DllMain(HINSTANCE instance, DWORD reason, void* reserved);

DWORD GetLastError();
void SetLastError(DWORD error);
BOOL CloseHandle(HANDLE handle);

HANDLE CreateMutexA(SECURITY_ATTRIBUTES* attributes, BOOL owned, const char* name);
BOOL ReleaseMutex(HANDLE mutex);
HANDLE CreateSemaphoreA(SECURITY_ATTRIBUTES* attributes, LONG count, LONG maximum, const char* name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG count, LONG* previous);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
HANDLE CreateThread(SECURITY_ATTRIBUTES* attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE routine, void* argument,
                    DWORD flags, DWORD* id);
void Sleep(DWORD milliseconds);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);

HMODULE LoadLibraryA(const char* path);
BOOL FreeLibrary(HMODULE module);
[[noreturn]] void FreeLibraryAndExitThread(HMODULE module, DWORD exitCode);
HMODULE GetModuleHandleA(const char* name);
BOOL GetModuleHandleExA(DWORD flags, const char* nameOrAddress, HMODULE* module);
DWORD GetModuleFileNameA(HMODULE module, char* path, DWORD size);
UINT GetSystemDirectoryA(char* path, UINT size);
FARPROC GetProcAddress(HMODULE module, const char* name);
void GetSystemInfo(SYSTEM_INFO* info);
BOOL GetVersionExA(OSVERSIONINFOA* info);

HANDLE CreateFileA(const char* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* attributes, DWORD disposition,
                   DWORD flags, HANDLE model);
BOOL DeviceIoControl(HANDLE device, DWORD code, void* input, DWORD inputSize, void* output, DWORD outputSize,
                     DWORD* returned, OVERLAPPED* overlapped);
DWORD QueryDosDeviceA(const char* device, char* names, DWORD size);
DWORD GetLogicalDrives();
UINT GetDriveTypeA(const char* root);

// The library reaches these only through GetProcAddress.
BOOL GetVolumeNameForVolumeMountPointA(const char* path, char* name, DWORD size);
HANDLE FindFirstVolumeA(char* name, DWORD size);
BOOL FindNextVolumeA(HANDLE search, char* name, DWORD size);
BOOL FindVolumeClose(HANDLE search);
HANDLE FindFirstVolumeMountPointA(const char* root, char* folder, DWORD size);
BOOL FindNextVolumeMountPointA(HANDLE search, char* folder, DWORD size);
BOOL FindVolumeMountPointClose(HANDLE search);
BOOL SetVolumeMountPointA(const char* path, const char* name);
BOOL DeleteVolumeMountPointA(const char* path);

LONG RegOpenKeyExA(HKEY parent, const char* path, DWORD options, REGSAM access, HKEY* key);
LONG RegCloseKey(HKEY key);
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD* reserved, char* keyClass,
                   DWORD* classLength, FILETIME* lastWritten);

HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, const char* enumerator, HWND window, DWORD flags);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);
BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* device);
BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, DWORD* type, BYTE* buffer,
                                       DWORD size, DWORD* required);
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA* device, const GUID* interfaceClass, DWORD index,
                                 SP_DEVICE_INTERFACE_DATA* found);
BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* deviceInterface,
                                      SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD size, DWORD* required,
                                      SP_DEVINFO_DATA* device);
CONFIGRET CM_Get_Parent(DEVINST* parent, DEVINST device, ULONG flags);
}
#pragma GCC visibility pop
