/*
 * Answers the calls that open, control and close a device. CreateFileA finds the device by its
 * path and stores it in a handle together with the sharing mode and flags; DeviceIoControl reads
 * that state back, hands the device a request and copies out the reply; CloseHandle ends the
 * handle or passes a real one to the host.
 */
#include "sim/core/host.h"
#include "sim/core/server.h"
#include "sim/windows/calls.h"

#include <algorithm>

namespace sim::calls {

namespace {

struct OpenDevice {
    Device* device;
    std::string path;
    DWORD share;
    DWORD flags;
};

Bytes copyOf(const void* buffer, DWORD size)
{
    const auto* first = static_cast<const uint8_t*>(buffer);
    return {first, first + size};
}

} // namespace

HANDLE WINAPI CreateFileA(const char* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES*, DWORD disposition,
                          DWORD flags, HANDLE)
{
    Server& server = Server::current();
    if (access != (GENERIC_READ | GENERIC_WRITE) || disposition != OPEN_EXISTING)
        server.complain(std::string(path) + " was not opened as an existing device, to read and write");

    Device* device = server.deviceAt(path);
    if (!device)
        SetLastError(ERROR_FILE_NOT_FOUND);
    else if (server.allows("CreateFileA"))
        return server.openHandle(path, OpenDevice{device, path, share, flags});
    return INVALID_HANDLE_VALUE;
}

BOOL WINAPI DeviceIoControl(HANDLE handle, DWORD code, void* input, DWORD inputSize, void* output, DWORD outputSize,
                            DWORD* returned, OVERLAPPED*)
{
    Server& server = Server::current();
    auto guard = server.lock();
    const auto* open = server.stateOf<OpenDevice>(handle);
    if (!open)
        return FALSE;
    Device* device = open->device;
    // Both buffers are copied, so the caller's output keeps its contents if the device fails the
    // request.
    Control control{open->path, open->share, open->flags, code, copyOf(input, inputSize), copyOf(output, outputSize)};
    // Released before delivery, so this guard is not held while the device works.
    guard.unlock();

    if (!server.deliver(device, control)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    *returned = std::min(outputSize, static_cast<DWORD>(control.output.size()));
    // Only the smaller of the two sizes is copied: a reply of 40 bytes to a buffer of 32 gives 32.
    std::copy_n(control.output.data(), *returned, static_cast<uint8_t*>(output));
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE handle)
{
    if (Server::isSimulated(handle) || handle == INVALID_HANDLE_VALUE)
        return Server::current().closeHandle<OpenDevice>(handle);
    return host::closeHandle(handle);
}

} // namespace sim::calls
