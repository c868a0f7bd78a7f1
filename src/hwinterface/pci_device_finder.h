#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace I2CV3 {

// Function 0 of a PCI device, with as much of its configuration header as the health driver gave.
struct PCIDeviceInfo {
    uint8_t m_bBus;
    uint8_t m_bDevice;
    std::vector<uint8_t> m_header;

    std::optional<uint8_t> readByte(uint8_t offset) const
    {
        return offset < m_header.size() ? std::optional(m_header[offset]) : std::nullopt;
    }
};

// The machine's PCI devices as they were when first asked for. The scan takes up to 8192 requests.
class PCIDeviceFinder {
public:
    static const PCIDeviceFinder& instance();

    PCIDeviceFinder();

    // In order of bus and device.
    std::span<const PCIDeviceInfo> find(uint32_t classCode) const;

private:
    std::map<uint32_t, std::vector<PCIDeviceInfo>> m_devices;
};

} // namespace I2CV3
