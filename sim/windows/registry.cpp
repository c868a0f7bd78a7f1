/*
 * Holds a registry tree in memory and answers the calls that open, read and enumerate its keys. A
 * handle carries the path and the access asked for rather than a pointer to the key.
 * RegQueryValueExA and RegEnumKeyExA go through withKey, which checks the handle and its rights
 * and then finds the key afresh by its path. A key deleted while open thus gives an error of its
 * own instead of stale data.
 */
#include "sim/windows/registry.h"

#include "sim/core/server.h"
#include "sim/windows/calls.h"

#include <algorithm>
#include <sstream>

namespace sim {

namespace {

constexpr LONG kKeyDeleted = 1018;
constexpr REGSAM kQueryValue = 1;

// By path, so that a test may delete a key that is open.
struct OpenKey {
    std::string path;
    REGSAM access;
};

// An empty path gives no names, so a lookup with it ends at the key it started from. A closing
// backslash adds no name, but a leading one adds an empty name.
std::vector<std::string> namesIn(const std::string& path)
{
    std::vector<std::string> names;
    std::istringstream stream(path);
    for (std::string name; std::getline(stream, name, '\\');)
        names.push_back(name);
    return names;
}

// Runs a call on the key behind a handle, if the handle has the right that the call needs. The read of a value is
// shown to the test first, which may change the key or delete it, so the key is looked up after that.
template <class Call>
LONG withKey(HKEY handle, REGSAM right, const char* valueName, Call call)
{
    Server& server = Server::current();
    const auto guard = server.lock();
    const auto* open = server.stateOf<OpenKey>(handle);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!(open->access & right))
        return ERROR_ACCESS_DENIED;
    // Copied because the test runs next and may change the server; the handle's state is not used
    // after this.
    const std::string path = open->path;
    if (valueName)
        server.readingValue(path, valueName);
    const Registry* key = server.registry.find(path);
    return key ? call(server, *key) : kKeyDeleted;
}

} // namespace

Registry& Registry::key(const std::string& path)
{
    Registry* key = this;
    // The index operator makes a missing subkey, which is how the whole path comes to exist. find
    // must not use it, or looking for a key would create it.
    for (const std::string& name : namesIn(path))
        key = &key->subkeys[name];
    return *key;
}

Registry* Registry::find(const std::string& path)
{
    Registry* key = this;
    for (const std::string& name : namesIn(path)) {
        const auto found = key->subkeys.find(name);
        if (found == key->subkeys.end())
            return nullptr;
        key = &found->second;
    }
    return key;
}

Registry& Registry::set(const std::string& name, Bytes data)
{
    values[name] = std::move(data);
    return *this;
}

Registry& Registry::set(const std::string& name, const std::string& text)
{
    // The closing null belongs to the data, so "SCSIAdapter" is stored as 12 bytes.
    return set(name, Bytes(text.c_str(), text.c_str() + text.size() + 1));
}

Registry& Registry::set(const std::string& name, uint32_t number)
{
    return set(name, slice(bytesOf(number), 0, sizeof number));
}

namespace calls {

LONG WINAPI RegOpenKeyExA(HKEY parent, const char* subkey, DWORD, REGSAM access, HKEY* handle)
{
    Server& server = Server::current();
    const auto guard = server.lock();
    if (access & ~REGSAM{KEY_READ})
        server.complain(std::string(subkey) + " was opened for more than reading");

    std::string path = subkey;
    // Only HKEY_LOCAL_MACHINE stands for the root of the tree; another parent must be an open
    // handle. Opening "PCI" below a handle for "SYSTEM\Enum" looks up "SYSTEM\Enum\PCI".
    if (parent != HKEY_LOCAL_MACHINE) {
        const auto* open = server.stateOf<OpenKey>(parent);
        if (!open)
            return ERROR_INVALID_HANDLE;
        path = open->path + '\\' + path;
    }
    const Registry* key = server.registry.find(path);
    if (!key)
        return ERROR_FILE_NOT_FOUND;
    // Only the key being opened is asked whether it denies access, not the keys above it.
    if (key->deniesAccess || !server.allows("RegOpenKeyExA"))
        return ERROR_ACCESS_DENIED;
    *handle = static_cast<HKEY>(server.openHandle(path, OpenKey{path, access}));
    return ERROR_SUCCESS;
}

LONG WINAPI RegCloseKey(HKEY handle)
{
    return Server::current().closeHandle<OpenKey>(handle) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG WINAPI RegQueryValueExA(HKEY handle, const char* name, DWORD*, DWORD*, BYTE* data, DWORD* size)
{
    return withKey(handle, kQueryValue, name, [&](Server& server, const Registry& key) -> LONG {
        const auto found = key.values.find(name);
        if (found == key.values.end())
            return ERROR_FILE_NOT_FOUND;
        if (!server.allows("RegQueryValueExA"))
            return ERROR_GEN_FAILURE;

        const Bytes& value = found->second;
        // Worked out before *size is overwritten with the real size. A value of 12 bytes with
        // *size at 8 sets *size to 12 and gives ERROR_MORE_DATA; with no buffer at all the same
        // call succeeds and reports the size.
        const bool fits = value.size() <= *size;
        *size = static_cast<DWORD>(value.size());
        if (data && !fits)
            return ERROR_MORE_DATA;
        if (data)
            std::copy(value.begin(), value.end(), data);
        return ERROR_SUCCESS;
    });
}

LONG WINAPI RegEnumKeyExA(HKEY handle, DWORD index, char* name, DWORD* length, DWORD*, char*, DWORD*, FILETIME*)
{
    return withKey(handle, KEY_ENUMERATE_SUB_KEYS, nullptr, [&](Server& server, const Registry& key) -> LONG {
        if (index >= key.subkeys.size())
            return ERROR_NO_MORE_ITEMS;
        const std::string& found = std::next(key.subkeys.begin(), index)->first;
        // The closing null needs room as well, so "VTLCISSE0" with its 9 characters takes a
        // *length of at least 10. On success *length becomes 9, without the null.
        if (found.size() >= *length)
            return ERROR_MORE_DATA;
        if (!server.allows("RegEnumKeyExA"))
            return ERROR_GEN_FAILURE;
        std::copy_n(found.c_str(), found.size() + 1, name);
        *length = static_cast<DWORD>(found.size());
        return ERROR_SUCCESS;
    });
}

} // namespace calls
} // namespace sim
