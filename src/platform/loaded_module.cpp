#include "platform/loaded_module.h"

#include <string>

namespace {

// Each directory ends in a backslash, and is empty when Windows does not give the whole of it.

std::string programDirectory()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string_view program(path, length < MAX_PATH ? length : 0);
    return std::string(program.substr(0, program.rfind('\\') + 1));
}

std::string systemDirectory()
{
    char path[MAX_PATH];
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    return length != 0 && length < MAX_PATH ? std::string(path, length) + '\\' : std::string();
}

} // namespace

LoadedModule::LoadedModule(std::string_view fileName)
{
    for (std::string path : {programDirectory(), systemDirectory()})
        if (!m_module && !path.empty())
            m_module = LoadLibraryA(path.append(fileName).c_str());
}

LoadedModule::~LoadedModule()
{
    if (m_module)
        FreeLibrary(m_module);
}
