#include "hwinterface/pci_device_finder.h"

#include "base/bytes.h"
#include "base/singleton.h"
#include "hwinterface/open_device.h"
#include "os/health_driver.h"

#include <cstddef>

namespace I2CV3 {

namespace {

// The driver reads the request from the output buffer.
struct [[gnu::packed]] PciConfigReadBuffer {
    uint32_t bus;
    uint32_t device;
    uint32_t function;
    uint32_t length; // asked for, and then returned
    uint32_t status; // 0: there are no more buses
    uint8_t configuration[256];

    bool isEmptySlot() const { return configuration[0] == 0xFF; }
    uint32_t classCode() const { return configuration[11] << 16 | configuration[10] << 8 | configuration[9]; }
};
static_assert(sizeof(PciConfigReadBuffer) == 276 && offsetof(PciConfigReadBuffer, configuration) == 20);

Singleton<PCIDeviceFinder> s_finder;

} // namespace

const PCIDeviceFinder& PCIDeviceFinder::instance()
{
    return s_finder.get();
}

PCIDeviceFinder::PCIDeviceFinder()
{
    constexpr uint32_t kBuses = 256;
    constexpr uint8_t kDevicesPerBus = 32;
    constexpr uint32_t kHeaderLength = 48;

    PciConfigReadBuffer block{};
    for (uint32_t bus = 0; bus < kBuses; ++bus) {
        for (uint8_t device = 0; device < kDevicesPerBus; ++device) {
            block.bus = bus;
            block.device = device;
            block.function = 0;
            block.length = kHeaderLength;
            if (!OperatingSystem::HealthDriver(kDeviceOpenMode)
                     .control(IOCTL_VTLHLTH_PCI_CONFIG_READ, nullptr, 0, &block, sizeof block))
                continue;
            if (block.status == 0)
                return;
            if (!block.isEmptySlot())
                m_devices[block.classCode()].push_back(
                    {byteOf(bus, 0), device, {block.configuration, block.configuration + byteOf(block.length, 0)}});
        }
    }
}

std::span<const PCIDeviceInfo> PCIDeviceFinder::find(uint32_t classCode) const
{
    const auto found = m_devices.find(classCode);
    if (found == m_devices.end())
        return {};
    return found->second;
}

} // namespace I2CV3
