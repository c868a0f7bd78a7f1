#pragma once

#include "chain/manageable_device.h"
#include "hardware/scsi_commands.h"
#include "os/windows_port.h"

#include <array>
#include <optional>

// The "VTLFC" miniport requests of a Fibre Channel adapter.
namespace Driver {

// Where Windows has put a device on its port.
struct BusTargetLun {
    uint8_t bus;
    uint8_t target;
    uint8_t lun;
};

// The adapter driver's own address of a device. All but the location is opaque, and is handed back as it came.
struct FibreAddress {
    BusTargetLun location;
    uint8_t unused3;
    std::array<uint8_t, 4> device;
    LunAddress unit;
};
static_assert(sizeof(FibreAddress) == 16);

// Nothing when the adapter's driver does not know the device.
std::optional<FibreAddress> requestFibreAddress(const OperatingSystem::WinPort& port, BusTargetLun location);

constexpr BusTargetLun kAdapterItself{0xFF, 0xFF, 0xFF};

// The world-wide names of a device or of kAdapterItself. A failure leaves the record alone.
CORVANE_STATUS requestFibreNames(uint32_t port, BusTargetLun location, _CORVANE_FIBRE_DEVICE_INFO* info);

// One address on one port. Each command opens the port for itself.
class ScsiPortFibreDevice : public ScsiDevice {
public:
    ScsiPortFibreDevice(uint32_t port, const FibreAddress& address) : m_port(port), m_address(address) {}

    uint32_t port() const { return m_port; }
    BusTargetLun location() const { return m_address.location; }

    // Another logical unit of the same device.
    ScsiPortFibreDevice unit(const LunAddress& lun) const;

    CORVANE_STATUS sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request) override;

private:
    uint32_t m_port;
    FibreAddress m_address;
};

} // namespace Driver
