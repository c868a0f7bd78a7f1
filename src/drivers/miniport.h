#pragma once

#include "os/windows_port.h"
#include "platform/win32.h"

#include <cstdint>
#include <string_view>

// A request to a controller's miniport driver is one buffer that goes out and comes back in place. It
// begins with an SRB_IO_CONTROL, which every such structure here calls `header`.
namespace Driver {

constexpr uint32_t kControllerTimeout = 180;
constexpr uint32_t kNoMiniportTimeout = 0xFFFFFFFF;

// `requestSize` counts the header too.
SRB_IO_CONTROL miniportHeader(std::string_view signature, uint32_t timeout, uint32_t controlCode, uint32_t requestSize);

// True when the control succeeded and the driver's ReturnCode is 0.
template <class Request>
[[nodiscard]] bool sendMiniport(const OperatingSystem::WinHandle& port, Request* request,
                                DWORD ioControl = IOCTL_SCSI_MINIPORT)
{
    const uint32_t size = uint32_t{sizeof(SRB_IO_CONTROL)} + request->header.Length;
    return port.exchange(ioControl, request, size) && request->header.ReturnCode == 0;
}

// Hands `visit` each SCSI port that opens, from 0 up to and including `highest`.
template <class Visit>
void forEachScsiPort(uint32_t highest, const Visit& visit, OperatingSystem::OpenMode mode = {})
{
    for (uint32_t number = 0; number <= highest; ++number)
        if (const OperatingSystem::WinPort port(number, mode); port.isOpen())
            visit(port);
}

// The transfer flags that the CISS, SAS and Fibre Channel drivers all use, or 0 for an undefined direction.
uint32_t transferFlags(uint32_t direction);

// Or-ed into a direction, either of these asks a CISS controller for a command without a data phase.
constexpr uint32_t kNoDataPhaseBits = 0x10 | 0x40;

} // namespace Driver
