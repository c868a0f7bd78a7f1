#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <string>

namespace OperatingSystem {

struct OpenMode {
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    DWORD flags = 0;
};

// A device, open for reading and writing. If it did not open, every control on it fails.
class WinHandle {
public:
    explicit WinHandle(const std::string& path, OpenMode mode = {});
    ~WinHandle();
    WinHandle(const WinHandle&) = delete;
    WinHandle& operator=(const WinHandle&) = delete;

    HANDLE handle() const { return m_handle; }
    bool isOpen() const { return handle() != INVALID_HANDLE_VALUE; }

    [[nodiscard]] bool control(DWORD code, const void* input, uint32_t inputSize, void* output,
                               uint32_t outputSize) const;

    // A control whose reply comes back in the request's own buffer.
    [[nodiscard]] bool exchange(DWORD code, void* buffer, uint32_t size) const
    {
        return control(code, buffer, size, buffer, size);
    }

private:
    HANDLE m_handle;
};

} // namespace OperatingSystem
