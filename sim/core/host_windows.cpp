#include "sim/core/host.h"

namespace sim::host {

BOOL closeHandle(HANDLE handle)
{
    return CloseHandle(handle);
}

DWORD waitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForSingleObject(handle, milliseconds);
}

HANDLE createThread(LPTHREAD_START_ROUTINE routine, void* argument, DWORD* id)
{
    return CreateThread(nullptr, 0, routine, argument, 0, id);
}

size_t handleCount()
{
    // Wine's GetProcessHandleCount always says 0. Handles are small multiples of four, so try them all.
    size_t count = 0;
    DWORD flags = 0;
    for (uintptr_t handle = 4; handle < 0x4000; handle += 4)
        count += GetHandleInformation(reinterpret_cast<HANDLE>(handle), &flags) ? 1 : 0;
    return count;
}

HMODULE load(const char* file)
{
    return LoadLibraryA(file);
}

bool isLoaded(const char* file)
{
    // Loading takes the loader's lock, and so waits for an unload that another thread is in the middle of.
    if (GetModuleHandleA(file))
        return true;
    FreeLibrary(LoadLibraryA("kernel32.dll"));
    return false;
}

BOOL freeLibrary(HMODULE module)
{
    return FreeLibrary(module);
}

HMODULE moduleHandle(const char* name)
{
    return GetModuleHandleA(name);
}

FARPROC procAddress(HMODULE module, const char* name)
{
    return GetProcAddress(module, name);
}

void redirectImports(HMODULE module, const std::function<FARPROC(std::string_view)>& replacement)
{
    auto* const image = reinterpret_cast<char*>(module);
    const auto* headers =
        reinterpret_cast<IMAGE_NT_HEADERS*>(image + reinterpret_cast<IMAGE_DOS_HEADER*>(image)->e_lfanew);
    const DWORD directory = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;

    for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(image + directory); dll->Name; ++dll) {
        auto* slot = reinterpret_cast<FARPROC*>(image + dll->FirstThunk);
        for (auto* name = reinterpret_cast<DWORD*>(image + dll->OriginalFirstThunk); *name; ++name, ++slot) {
            if (IMAGE_SNAP_BY_ORDINAL(*name))
                continue;
            const auto* import = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(image + *name);
            if (const FARPROC function = replacement(reinterpret_cast<const char*>(import->Name))) {
                DWORD protection = 0;
                VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
                *slot = function;
                VirtualProtect(slot, sizeof *slot, protection, &protection);
            }
        }
    }
}

} // namespace sim::host
