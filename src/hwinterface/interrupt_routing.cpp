#include "hwinterface/interrupt_routing.h"

#include "base/bytes.h"
#include "hwinterface/open_device.h"
#include "hwinterface/pci_device_finder.h"
#include "os/health_driver.h"
#include "platform/far_pointer.h"

#include <array>
#include <cstddef>

namespace I2CV3 {

namespace {

struct IrqRoutingEntry {
    uint8_t bus;
    uint8_t deviceAndFunction;
    uint8_t unused02[12];
    uint8_t slot;
    uint8_t unused15;

    uint8_t device() const { return deviceAndFunction >> 3; }
};
static_assert(sizeof(IrqRoutingEntry) == 16 && offsetof(IrqRoutingEntry, slot) == 14);

using IrqRoutingTable = std::array<IrqRoutingEntry, 32>;

struct [[gnu::packed]] RouteBufferDescriptor {
    uint16_t size;
    FarPointer table;
};
static_assert(sizeof(RouteBufferDescriptor) == 8);

struct [[gnu::packed]] HealthBiosRegisters {
    uint32_t eax;
    uint32_t ebx;
    uint8_t unused08[12];
    uint32_t edi;
    uint8_t unused24[8];

    uint8_t ah() const { return byteOf(eax, 1); }
};
static_assert(sizeof(HealthBiosRegisters) == 32 && offsetof(HealthBiosRegisters, edi) == 20);

// The health driver calls the BIOS, which writes straight into the table.
bool readIrqRoutingTable(IrqRoutingTable* table)
{
    constexpr uint32_t kGetInterruptRoutingOptions = 0xB10E;

    RouteBufferDescriptor descriptor{.size = sizeof *table};
    const auto tableAddress = farPointerTo(table);
    const auto descriptorAddress = farPointerTo(&descriptor);
    if (!tableAddress || !descriptorAddress)
        return false;
    descriptor.table = *tableAddress;

    const HealthBiosRegisters in{.eax = kGetInterruptRoutingOptions, .edi = descriptorAddress->offset};
    HealthBiosRegisters out{};
    const OperatingSystem::HealthDriver driver(kDeviceOpenMode);
    return driver.control(IOCTL_VTLHLTH_BIOS_CALL, &in, sizeof in, &out, sizeof out) && out.ah() == 0;
}

std::optional<uint8_t> findSlotBehindBridge(uint8_t bus, const IrqRoutingTable& table)
{
    constexpr uint32_t kPciToPciBridge = 0x060400;
    constexpr uint8_t kSecondaryBusOffset = 0x19;

    for (const PCIDeviceInfo& bridge : PCIDeviceFinder::instance().find(kPciToPciBridge)) {
        if (bridge.readByte(kSecondaryBusOffset) != bus)
            continue;
        for (const IrqRoutingEntry& entry : table)
            if (entry.bus == bridge.m_bBus && entry.device() == bridge.m_bDevice)
                return entry.slot;
    }
    return std::nullopt;
}

} // namespace

std::optional<uint8_t> slotFromIrqRouting(uint8_t bus)
{
    IrqRoutingTable table{};
    return readIrqRoutingTable(&table) ? findSlotBehindBridge(bus, table) : std::nullopt;
}

} // namespace I2CV3
