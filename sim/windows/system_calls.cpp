/*
 * Answers the calls about threads, modules and the system, and holds the table that leads from a
 * function's name to its simulated version. Threads, waits and real modules are passed on to the
 * host, after the server has counted them or had its chance to refuse. A simulated module is a
 * server handle that carries its entry points, so LoadLibraryA, GetProcAddress and FreeLibrary
 * work on the same state.
 */
#include "sim/core/host.h"
#include "sim/core/server.h"
#include "sim/windows/calls.h"

namespace sim {

FARPROC simulatedCall(std::string_view name)
{
#define SIM_TABLE_ROW(function) {#function, entryPoint(&calls::function)},
    // Built from the list in calls.h at the first call, so a function added there is found here by
    // name without another edit. The keys view string literals, which last as long as the program.
    static const std::map<std::string_view, FARPROC> table{SIM_FOR_EACH_CALL(SIM_TABLE_ROW)};
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

namespace calls {

HANDLE WINAPI CreateThread(SECURITY_ATTRIBUTES*, SIZE_T, LPTHREAD_START_ROUTINE routine, void* argument, DWORD,
                           DWORD* id)
{
    Server& server = Server::current();
    if (!server.allows("CreateThread"))
        return nullptr;
    ++server.threadsStarted;
    return host::createThread(routine, argument, id);
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    // Relaxed order is enough for a plain count. The server's lock is not taken here, so a waiting
    // thread does not keep it from the thread it waits for.
    Server::current().kernelWaits.fetch_add(1, std::memory_order_relaxed);
    return host::waitForSingleObject(handle, milliseconds);
}

HMODULE WINAPI LoadLibraryA(const char* path)
{
    Server& server = Server::current();
    const auto guard = server.lock();
    const auto module = server.modules.find(path);
    if (module == server.modules.end())
        SetLastError(ERROR_MOD_NOT_FOUND);
    else if (server.allows("LoadLibraryA"))
        return static_cast<HMODULE>(server.openHandle(path, module->second));
    return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE module)
{
    if (Server::isSimulated(module))
        return Server::current().closeHandle<Server::EntryPoints>(module);
    return host::freeLibrary(module);
}

HMODULE WINAPI GetModuleHandleA(const char* name)
{
    const bool isKernel = name && std::string_view(name) == "kernel32.dll";
    // Only a request for exactly "kernel32.dll" can be refused; other names, and null, go straight
    // to the host.
    return !isKernel || Server::current().allows("GetModuleHandleA") ? host::moduleHandle(name) : nullptr;
}

FARPROC WINAPI GetProcAddress(HMODULE module, const char* name)
{
    Server& server = Server::current();
    FARPROC function = nullptr;
    // A simulated module is searched only in its own entry points. For a real module the table
    // comes first, whichever module it is, so a client that looks up CreateFileA at run time still
    // reaches the server. The name must be text, not an ordinal.
    if (Server::isSimulated(module)) {
        const auto guard = server.lock();
        if (const auto* entryPoints = server.stateOf<Server::EntryPoints>(module);
            entryPoints && entryPoints->contains(name))
            function = entryPoints->at(name);
    } else if (function = simulatedCall(name); !function) {
        return host::procAddress(module, name);
    }
    return function && server.allows("GetProcAddress") ? function : nullptr;
}

// A path that does not fit is cut, and the whole size is returned.
DWORD WINAPI GetModuleFileNameA(HMODULE module, char* path, DWORD size)
{
    Server& server = Server::current();
    const auto guard = server.lock();
    if (module || size == 0 || !server.allows("GetModuleFileNameA"))
        return 0;
    const auto length = static_cast<DWORD>(server.programPath.copy(path, size));
    // With a size of 4, "C:\a.exe" leaves "C:\" and a null in the buffer, and 4 is returned. A
    // result equal to the size therefore tells the caller that the path was cut.
    path[length < size ? length : size - 1] = '\0';
    return length;
}

// A path that does not fit is not written, and the size it needs is returned.
UINT WINAPI GetSystemDirectoryA(char* path, UINT size)
{
    constexpr std::string_view kDirectory = R"(C:\Windows\System32)";
    if (!Server::current().allows("GetSystemDirectoryA"))
        return 0;
    // The directory has 19 characters. A size of 19 returns 20, the room needed with the null,
    // while a size of 20 writes the path and returns 19.
    if (size <= kDirectory.size())
        return kDirectory.size() + 1;
    path[kDirectory.copy(path, size)] = '\0';
    return kDirectory.size();
}

void WINAPI GetSystemInfo(SYSTEM_INFO* info)
{
    *info = {};
    info->wProcessorArchitecture = Server::current().processor;
}

BOOL WINAPI GetVersionExA(OSVERSIONINFOA* info)
{
    Server& server = Server::current();
    const auto guard = server.lock();
    if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))
        server.complain("the version record does not give its size as 156");
    if (!server.allows("GetVersionExA"))
        return FALSE;
    // The other fields are left as the caller set them.
    info->dwMajorVersion = server.windowsVersion;
    return TRUE;
}

} // namespace calls
} // namespace sim
