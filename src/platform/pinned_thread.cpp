#include "platform/pinned_thread.h"

#include "platform/win32.h"

#include <new>

namespace {

struct ThreadStart {
    void (*routine)(void*) noexcept;
    void* argument;
    HMODULE pin;
};

const char kInsideThisModule = 0;

// FreeLibraryAndExitThread does not return, so nothing in this frame may need a destructor.
DWORD WINAPI runPinned(void* boxed)
{
    const ThreadStart start = *static_cast<ThreadStart*>(boxed);
    delete static_cast<ThreadStart*>(boxed);
    start.routine(start.argument);
    FreeLibraryAndExitThread(start.pin, 0);
}

} // namespace

bool startPinnedThread(void (*routine)(void*) noexcept, void* argument) noexcept
{
    // The pin is taken here: the caller could unload the DLL before the new thread first runs.
    HMODULE pin = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, &kInsideThisModule, &pin))
        return false;

    auto* start = new (std::nothrow) ThreadStart{routine, argument, pin};
    DWORD id = 0;
    if (HANDLE thread = start ? CreateThread(nullptr, 0, runPinned, start, 0, &id) : nullptr) {
        CloseHandle(thread);
        return true;
    }
    delete start;
    FreeLibrary(pin);
    return false;
}
