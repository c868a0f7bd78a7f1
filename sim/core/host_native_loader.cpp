// Windows' loader, on top of dlopen, for the one DLL there is: a use count, and DllMain at both ends.

#include "sim/core/host.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

struct OpaqueModule {
    void* object = nullptr;
    int uses = 0;
};

namespace {

std::mutex s_loaderLock;
OpaqueModule s_library;
OpaqueModule s_program; // never unloaded; it also stands for Windows' own DLLs

std::string pathOf(const char* file)
{
    return std::filesystem::read_symlink("/proc/self/exe").replace_filename(file);
}

void notify(DWORD reason)
{
    reinterpret_cast<decltype(&DllMain)>(dlsym(s_library.object, "DllMain"))(&s_library, reason, nullptr);
}

} // namespace

namespace sim::host {

HMODULE load(const char* file)
{
    const std::lock_guard guard(s_loaderLock);
    if (s_library.uses == 0) {
        s_library.object = dlopen(pathOf(file).c_str(), RTLD_NOW);
        if (!s_library.object) {
            std::fprintf(stderr, "%s\n", dlerror());
            return nullptr;
        }
        notify(DLL_PROCESS_ATTACH);
    }
    ++s_library.uses;
    return &s_library;
}

bool isLoaded(const char* file)
{
    const std::lock_guard guard(s_loaderLock);
    void* object = dlopen(pathOf(file).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (object)
        dlclose(object);
    return object != nullptr;
}

BOOL freeLibrary(HMODULE module)
{
    if (module != &s_library)
        return TRUE;
    const std::lock_guard guard(s_loaderLock);
    if (--s_library.uses == 0) {
        notify(DLL_PROCESS_DETACH);
        dlclose(s_library.object);
    }
    return TRUE;
}

HMODULE moduleHandle(const char*)
{
    return &s_program;
}

FARPROC procAddress(HMODULE module, const char* name)
{
    return module == &s_library ? reinterpret_cast<FARPROC>(dlsym(s_library.object, name)) : nullptr;
}

void redirectImports(HMODULE, const std::function<FARPROC(std::string_view)>&) {}

} // namespace sim::host

// The library only ever asks for itself, which is the program when it is linked in.
BOOL GetModuleHandleExA(DWORD, const char*, HMODULE* module)
{
    const std::lock_guard guard(s_loaderLock);
    *module = s_library.uses > 0 ? &s_library : &s_program;
    ++(*module)->uses;
    return TRUE;
}
