#pragma once

#include "drivers/miniport.h"
#include "os/windows_port.h"

#include <corvane/corvane.h>

namespace I2CV3 {

// Writing is not shared, so a device that is still open here cannot be opened a second time: every request
// closes its handle before the next begins.
constexpr OperatingSystem::OpenMode kDeviceOpenMode{FILE_SHARE_READ, FILE_FLAG_WRITE_THROUGH | FILE_FLAG_NO_BUFFERING};

inline OperatingSystem::WinPort openScsiPort(uint32_t port)
{
    return OperatingSystem::WinPort(port, kDeviceOpenMode);
}

// Sends one miniport request. kCVSErrNoDevice when the port does not open, `failure` when the driver refuses.
template <class Request>
CORVANE_STATUS sendToPort(uint32_t portNumber, Request* request, CORVANE_STATUS failure)
{
    const auto port = openScsiPort(portNumber);
    if (!port.isOpen())
        return kCVSErrNoDevice;
    return Driver::sendMiniport(port, request) ? kCVSInfoNoErr : failure;
}

} // namespace I2CV3
