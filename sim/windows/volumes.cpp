/*
 * Keeps the simulated volumes and answers the calls that list them, their mount paths and the
 * drive letters. addVolume plugs a volume in as a device and enters it in the server's mounts, and
 * removeVolume undoes both. Calls about mount paths work on a fresh table made from those mounts,
 * while a search copies its names when it starts and hands them out one at a time. Changes to
 * mount points are reported to the server and refused.
 */
#include "sim/windows/volumes.h"

#include "sim/core/server.h"
#include "sim/windows/calls.h"

#include <algorithm>
#include <atomic>
#include <deque>

namespace sim {

bool Volume::control(Control& control)
{
    Bytes& reply = control.output;
    // The reply is a count in the first 8 bytes and then 24 bytes for each extent, so one extent
    // needs 32 bytes and two need 56. A smaller buffer is refused before anything is written.
    if (control.code != 0x560000 || reply.size() < 8 + 24 * extents.size())
        return false;
    putLittleEndian(reply, 0, 4, extents.size());
    for (size_t i = 0; i < extents.size(); ++i) {
        // In each record the disk comes first, the offset 8 bytes in and the length 16 bytes in.
        // The second extent starts at 8 + 24 = 32.
        putLittleEndian(reply, 8 + 24 * i, 4, extents[i].disk);
        putLittleEndian(reply, 16 + 24 * i, 8, extents[i].offset);
        putLittleEndian(reply, 24 + 24 * i, 8, extents[i].length);
    }
    return true;
}

Volume& addVolume(Server& server, const Volume::Extent& extent, std::vector<std::string> mountPaths)
{
    // Starts with twelve digits so that the last group of the volume's name has the length it has
    // in a GUID. It is atomic because it is raised before the server's lock is taken.
    static std::atomic<uint64_t> serial{100000000000};
    const std::string path = R"(\\?\Volume{5d1c0a70-0000-0000-0000-)" + std::to_string(serial++) + '}';

    const auto guard = server.lock();
    auto& volume = server.add<Volume>(path);
    // Windows ends a volume's name with a backslash but opens the volume without it, so the device
    // is plugged in under the path and listed under the name.
    volume.name = path + '\\';
    volume.extents = {extent};
    volume.mountPaths = std::move(mountPaths);
    server.mounts.volumes.push_back(&volume);
    return volume;
}

void removeVolume(Server& server, Volume& volume)
{
    const auto guard = server.lock();
    // The closing backslash is cut off to get back the path that the volume was added under.
    server.unplug(volume.name.substr(0, volume.name.size() - 1));
    // Compares addresses only and does not read the volume, which has just been unplugged.
    std::erase(server.mounts.volumes, &volume);
}

namespace calls {

namespace {

// What a search has yet to give. Each kind has its own functions, and they do not mix.
struct VolumeSearch : std::deque<std::string> {};
struct MountPointSearch : std::deque<std::string> {};

BOOL copyText(const std::string& text, char* buffer, DWORD size)
{
    if (text.size() >= size)
        return failWith(ERROR_INSUFFICIENT_BUFFER);
    std::copy_n(text.c_str(), text.size() + 1, buffer);
    return TRUE;
}

BOOL takeNext(std::deque<std::string>& search, char* buffer, DWORD size)
{
    if (search.empty())
        return failWith(ERROR_NO_MORE_FILES);
    const std::string text = std::move(search.front());
    // The name is taken off before it is copied, so it is used up even if the buffer turns out too
    // small.
    search.pop_front();
    return copyText(text, buffer, size);
}

template <class Search>
HANDLE findFirst(const char* function, Search search, char* buffer, DWORD size)
{
    Server& server = Server::current();
    // The first name is taken before a handle exists. A search that finds nothing thus fails with
    // ERROR_NO_MORE_FILES and leaves no handle to close.
    if (!server.allows(function) || !takeNext(search, buffer, size))
        return INVALID_HANDLE_VALUE;
    return server.openHandle(function, std::move(search));
}

template <class Search>
BOOL findNext(const char* function, HANDLE handle, char* buffer, DWORD size)
{
    Server& server = Server::current();
    const auto guard = server.lock();
    auto* search = server.stateOf<Search>(handle);
    // Takes the name from the search inside the handle itself, so the lock must last until the
    // copy is done.
    return search && server.allows(function) && takeNext(*search, buffer, size);
}

// The volume at each mount path.
std::map<std::string, std::string> mountTable()
{
    // Returns a copy, which callers can go through after the lock is released. If two volumes
    // share a mount path, the one added later wins.
    Server& server = Server::current();
    const auto guard = server.lock();
    std::map<std::string, std::string> table;
    for (const Volume* volume : server.mounts.volumes)
        for (const std::string& path : volume->mountPaths)
            table[path] = volume->name;
    return table;
}

BOOL refuseToChangeMounts()
{
    Server::current().complain("a mount point was changed");
    return FALSE;
}

} // namespace

DWORD WINAPI QueryDosDeviceA(const char* device, char* names, DWORD size)
{
    Server& server = Server::current();
    if (device)
        server.complain("a query for one DOS device");

    std::string list;
    // Drops the four characters in front of a device name, so "\\.\PhysicalDrive0" is listed as
    // "PhysicalDrive0". Each name gets its own null, and copyText adds the one that ends the list:
    // that single name takes 14 + 1 + 1 = 16 characters, the count returned.
    for (const std::string& path : server.pluggedPaths())
        list += path.substr(4) + '\0';
    if (!server.allows("QueryDosDeviceA") || !copyText(list, names, size))
        return 0;
    return static_cast<DWORD>(list.size() + 1);
}

DWORD WINAPI GetLogicalDrives()
{
    DWORD letters = 0;
    // Letter A is bit 0, so "C:\" sets bit 2, and "C:\logs\" sets the same bit again. Mount paths
    // must start with a capital letter for this to work.
    for (const auto& [path, volume] : mountTable())
        letters |= 1U << (path[0] - 'A');
    return Server::current().allows("GetLogicalDrives") ? letters : 0;
}

UINT WINAPI GetDriveTypeA(const char* root)
{
    Server& server = Server::current();
    const auto guard = server.lock();
    const auto found = server.mounts.driveTypes.find(root[0]);
    return found == server.mounts.driveTypes.end() ? DRIVE_FIXED : found->second;
}

BOOL WINAPI GetVolumeNameForVolumeMountPointA(const char* path, char* name, DWORD size)
{
    // The path must match a mount path exactly, including its case and closing backslash.
    const auto table = mountTable();
    if (!table.contains(path))
        return failWith(ERROR_FILE_NOT_FOUND);
    return Server::current().allows("GetVolumeNameForVolumeMountPointA") && copyText(table.at(path), name, size);
}

HANDLE WINAPI FindFirstVolumeA(char* name, DWORD size)
{
    Server& server = Server::current();
    const auto guard = server.lock();
    VolumeSearch search;
    for (const Volume* volume : server.mounts.volumes)
        search.push_back(volume->name);
    return findFirst("FindFirstVolumeA", search, name, size);
}

BOOL WINAPI FindNextVolumeA(HANDLE search, char* name, DWORD size)
{
    return findNext<VolumeSearch>("FindNextVolumeA", search, name, size);
}

BOOL WINAPI FindVolumeClose(HANDLE search)
{
    return Server::current().closeHandle<VolumeSearch>(search);
}

HANDLE WINAPI FindFirstVolumeMountPointA(const char* root, char* folder, DWORD size)
{
    MountPointSearch search;
    // Keeps the folders below the root and gives them relative to it: for "C:\", the path
    // "C:\logs\" becomes "logs\", and "C:\" itself is left out.
    for (const auto& [path, volume] : mountTable())
        if (path.starts_with(root) && path != root)
            search.push_back(path.substr(std::string_view(root).size()));
    return findFirst("FindFirstVolumeMountPointA", search, folder, size);
}

BOOL WINAPI FindNextVolumeMountPointA(HANDLE search, char* folder, DWORD size)
{
    return findNext<MountPointSearch>("FindNextVolumeMountPointA", search, folder, size);
}

BOOL WINAPI FindVolumeMountPointClose(HANDLE search)
{
    return Server::current().closeHandle<MountPointSearch>(search);
}

BOOL WINAPI SetVolumeMountPointA(const char*, const char*)
{
    return refuseToChangeMounts();
}

BOOL WINAPI DeleteVolumeMountPointA(const char*)
{
    return refuseToChangeMounts();
}

} // namespace calls
} // namespace sim
