#pragma once

#include <cstdint>
#include <optional>

namespace I2CV3 {

// The slot of a card whose own PCI-to-PCI bridge leads to `bus`, from the BIOS's interrupt-routing table.
// A device with no bridge in front of it gets no slot this way.
std::optional<uint8_t> slotFromIrqRouting(uint8_t bus);

} // namespace I2CV3
