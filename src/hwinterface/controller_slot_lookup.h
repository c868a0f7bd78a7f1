#pragma once

#include "os/pci_location.h"

#include <cstdint>
#include <optional>

namespace I2CV3 {

// Finds a PCI device's slot by asking the health driver, then SetupAPI, then the registry. SetupAPI knows
// only the adapters that were present when this object was built.
class ControllerSlotLookup {
public:
    std::optional<uint8_t> getPCISlotNumber(const OperatingSystem::PciLocation& location) const;

private:
    DeviceInfoSet m_adapters = DeviceInfoSet::presentScsiAdapters();
};

} // namespace I2CV3
