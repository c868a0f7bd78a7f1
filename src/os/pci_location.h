#pragma once

// What Plug and Play knows of where a PCI device sits, through SetupAPI and in the registry.

#include "platform/device_info_set.h"
#include "platform/registry_key.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OperatingSystem {

constexpr uint8_t kUnknownSlot = 255;

struct PciLocation {
    uint8_t segment = 0;
    uint8_t bus = 0;
    uint8_t device = 0;
    uint8_t function = 0;

    auto operator<=>(const PciLocation&) const = default; // NOLINT(modernize-use-nullptr): the 0 is the compiler's own
};

// The low byte of each run of digits in a location text, counted from "PCI bus" where that occurs:
// {2, 1, 0} for "PCI Slot 3 (PCI bus 2, device 1, function 0)".
std::vector<uint8_t> locationNumbers(std::string_view text);

// What becomes of a location text that is too long for a path buffer.
enum class LongText { Cut, Unreadable };

// Empty when the device has none that can be read.
std::string readLocationInformation(const DeviceInfoSet& set, const SP_DEVINFO_DATA& device, LongText longText);

// The number that Windows shows as the device's slot: 0 when it has none, nothing when it cannot be read.
std::optional<uint32_t> readUiNumber(const DeviceInfoSet& set, const SP_DEVINFO_DATA& device);

// Shows `visit` every key of the registry's PCI tree, parents first, until it answers true.
void searchPciRegistry(const std::function<bool(const RegistryKey&)>& visit);

} // namespace OperatingSystem
