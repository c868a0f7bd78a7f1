#pragma once

#include "platform/win32.h"

#include <string_view>

// False when the module is null or does not export the name.
template <class Function>
bool findEntryPoint(HMODULE module, const char* name, Function** entryPoint)
{
    // void() is the one function type that converts to any other without a warning.
    auto* const address = reinterpret_cast<void (*)()>(module ? GetProcAddress(module, name) : nullptr);
    *entryPoint = reinterpret_cast<Function*>(address);
    return address != nullptr;
}

// Owns one reference to a DLL that the library loads at run time.
class LoadedModule {
public:
    // Looks in the program's own directory and then in the system directory, and nowhere else. Windows
    // would also search the current directory for a bare name, and our callers run with full rights.
    explicit LoadedModule(std::string_view fileName);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    // False when the DLL did not load or does not export the name.
    template <class Function>
    bool find(const char* name, Function** entryPoint) const
    {
        return findEntryPoint(m_module, name, entryPoint);
    }

private:
    HMODULE m_module = nullptr;
};
