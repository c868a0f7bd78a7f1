#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Owns an open registry key. One that did not open has no values and no subkeys.
class RegistryKey {
public:
    // `path` is below HKEY_LOCAL_MACHINE.
    explicit RegistryKey(const std::string& path, REGSAM access = KEY_READ);
    RegistryKey(const RegistryKey& parent, const std::string& name);
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    bool isOpen() const { return m_key != nullptr; }

    // The number of bytes read. Nothing when the value is missing or does not fit.
    std::optional<uint32_t> read(const char* name, std::span<uint8_t> buffer) const;

    std::optional<uint32_t> number(const char* name) const;

    // The value up to its first NUL, which it need not have. Empty when it is missing or over `maxSize` bytes.
    std::string text(const char* name, uint32_t maxSize = UINT32_MAX) const;

    // Nothing past the last subkey, or when the enumeration fails.
    std::optional<std::string> subkeyName(DWORD index) const;

    // The names of the first `count` subkeys, less those that Windows fails to give.
    std::vector<std::string> subkeyNames(uint32_t count = UINT32_MAX) const;

private:
    LONG enumerate(DWORD index, std::string* name) const;

    HKEY m_key;
};
