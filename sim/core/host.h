#pragma once

#include "platform/win32.h"

#include <functional>
#include <string_view>

// What lies beneath the simulation: threads, locks and the loader. On Windows these are the real ones, and
// natively small stand-ins.
namespace sim::host {

BOOL closeHandle(HANDLE handle);
DWORD waitForSingleObject(HANDLE handle, DWORD milliseconds);
HANDLE createThread(LPTHREAD_START_ROUTINE routine, void* argument, DWORD* id);

// The kernel objects that the process has open.
size_t handleCount();

// Loads a DLL that lies beside the program.
HMODULE load(const char* file);
bool isLoaded(const char* file);
BOOL freeLibrary(HMODULE module);
HMODULE moduleHandle(const char* name);
FARPROC procAddress(HMODULE module, const char* name);

// Points each of a module's imports at whatever `replacement` gives for its name, unless that is null.
// Natively there is nothing to do, as the simulation is all there is to link to.
void redirectImports(HMODULE module, const std::function<FARPROC(std::string_view)>& replacement);

} // namespace sim::host
