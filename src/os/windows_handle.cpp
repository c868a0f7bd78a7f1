#include "os/windows_handle.h"

namespace OperatingSystem {

WinHandle::WinHandle(const std::string& path, OpenMode mode)
    : m_handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, mode.share, nullptr, OPEN_EXISTING, mode.flags,
                           nullptr))
{}

WinHandle::~WinHandle()
{
    if (isOpen())
        CloseHandle(m_handle);
}

bool WinHandle::control(DWORD code, const void* input, uint32_t inputSize, void* output, uint32_t outputSize) const
{
    DWORD returned = 0;
    return isOpen() &&
           DeviceIoControl(m_handle, code, const_cast<void*>(input), inputSize, output, outputSize, &returned, nullptr);
}

} // namespace OperatingSystem
