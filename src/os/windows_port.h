#pragma once

#include "os/windows_handle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// \\.\Scsi3: for port 3.
std::string makeScsiPortName(uint32_t port);

// The port whose device name begins the text.
std::optional<uint32_t> scsiPortNamedBy(std::string_view text);

namespace OperatingSystem {

// A Windows SCSI port: the way to one controller's miniport driver.
class WinPort : public WinHandle {
public:
    explicit WinPort(uint32_t port, OpenMode mode = {}) : WinHandle(makeScsiPortName(port), mode), m_port(port) {}

    uint32_t port() const { return m_port; }

    // Has Windows look for new devices on the port.
    bool rescanBus() const { return control(IOCTL_SCSI_RESCAN_BUS, nullptr, 0, nullptr, 0); }

private:
    uint32_t m_port;
};

} // namespace OperatingSystem
