#include "platform/registry_key.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

// A key deleted while it is open fails every index without ever saying that it has no more.
constexpr uint32_t kMaxSubkeys = 65535;

HKEY openKey(HKEY parent, const std::string& path, REGSAM access)
{
    HKEY key = nullptr;
    return parent && RegOpenKeyExA(parent, path.c_str(), 0, access, &key) == ERROR_SUCCESS ? key : nullptr;
}

} // namespace

RegistryKey::RegistryKey(const std::string& path, REGSAM access) : m_key(openKey(HKEY_LOCAL_MACHINE, path, access)) {}

RegistryKey::RegistryKey(const RegistryKey& parent, const std::string& name)
    : m_key(openKey(parent.m_key, name, KEY_READ))
{}

RegistryKey::~RegistryKey()
{
    if (isOpen())
        RegCloseKey(m_key);
}

std::optional<uint32_t> RegistryKey::read(const char* name, std::span<uint8_t> buffer) const
{
    auto size = static_cast<DWORD>(buffer.size());
    if (!isOpen() || RegQueryValueExA(m_key, name, nullptr, nullptr, buffer.data(), &size) != ERROR_SUCCESS ||
        size > buffer.size())
        return std::nullopt;
    return size;
}

std::optional<uint32_t> RegistryKey::number(const char* name) const
{
    std::array<uint8_t, sizeof(uint32_t)> bytes{};
    if (!read(name, bytes))
        return std::nullopt;
    return std::bit_cast<uint32_t>(bytes);
}

std::string RegistryKey::text(const char* name, uint32_t maxSize) const
{
    DWORD size = 0;
    if (!isOpen() || RegQueryValueExA(m_key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size > maxSize)
        return {};
    std::vector<uint8_t> bytes(size);
    bytes.resize(read(name, bytes).value_or(0));
    return {bytes.begin(), std::find(bytes.begin(), bytes.end(), 0)};
}

std::optional<std::string> RegistryKey::subkeyName(DWORD index) const
{
    std::string name;
    if (enumerate(index, &name) != ERROR_SUCCESS)
        return std::nullopt;
    return name;
}

std::vector<std::string> RegistryKey::subkeyNames(uint32_t count) const
{
    std::vector<std::string> names;
    LONG result = ERROR_SUCCESS;
    for (DWORD index = 0; index < std::min(count, kMaxSubkeys) && result != ERROR_NO_MORE_ITEMS; ++index) {
        std::string name;
        result = enumerate(index, &name);
        if (result == ERROR_SUCCESS)
            names.push_back(std::move(name));
    }
    return names;
}

LONG RegistryKey::enumerate(DWORD index, std::string* name) const
{
    if (!isOpen())
        return ERROR_NO_MORE_ITEMS;
    char buffer[MAX_PATH];
    DWORD length = sizeof buffer;
    const LONG result = RegEnumKeyExA(m_key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_SUCCESS)
        name->assign(buffer, length);
    return result;
}
