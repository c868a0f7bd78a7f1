#pragma once

#include "os/pci_location.h"
#include "os/windows_handle.h"

#include <cstdint>
#include <optional>

constexpr DWORD IOCTL_VTLHLTH_BIOS_CALL = 0x7212C;
constexpr DWORD IOCTL_VTLHLTH_PCI_CONFIG_READ = 0x72158;
constexpr DWORD IOCTL_VTLHLTH_GET_SLOT_NUMBER = 0x721F8;
constexpr DWORD IOCTL_VTLHLTH_SYSTEM_EV_884 = 0x72210;
constexpr DWORD IOCTL_VTLHLTH_SYSTEM_EV_885 = 0x72214;

namespace OperatingSystem {

// The server's health driver. Each request opens it anew: `HealthDriver(mode).slotNumber(location)`.
class HealthDriver : public WinHandle {
public:
    static constexpr const char* kDeviceName = R"(\\.\VtlHlth)";

    explicit HealthDriver(OpenMode mode = {}) : WinHandle(kDeviceName, mode) {}

    // The driver's answer as it comes, which may be kUnknownSlot. Nothing when the request fails.
    std::optional<uint8_t> slotNumber(const PciLocation& location) const;
};

} // namespace OperatingSystem
