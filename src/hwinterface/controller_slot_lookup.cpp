#include "hwinterface/controller_slot_lookup.h"

#include "hwinterface/open_device.h"
#include "os/health_driver.h"
#include "os/windows_version.h"

using namespace OperatingSystem;

namespace I2CV3 {

namespace {

// Every source has its slot in the low byte, and says "unknown" the same way.
std::optional<uint8_t> knownSlot(std::optional<uint32_t> answer)
{
    const auto slot = static_cast<uint8_t>(answer.value_or(kUnknownSlot));
    return slot != kUnknownSlot ? std::optional(slot) : std::nullopt;
}

bool matchesLocationInformation(std::string_view text, const PciLocation& location)
{
    const std::vector<uint8_t> numbers = locationNumbers(text);
    return numbers.size() >= 3 && numbers[0] == location.bus && numbers[1] == location.device &&
           numbers[2] == location.function;
}

std::optional<uint32_t> findSlotInSetupApi(const DeviceInfoSet& adapters, const PciLocation& location)
{
    for (DWORD index = 0; const auto device = adapters.device(index); ++index) {
        if (!matchesLocationInformation(readLocationInformation(adapters, *device, LongText::Unreadable), location))
            continue;
        if (const auto number = readUiNumber(adapters, *device))
            return number;
    }
    return std::nullopt;
}

uint32_t findSlotInRegistry(const PciLocation& location)
{
    uint32_t slot = kUnknownSlot;
    searchPciRegistry([&](const RegistryKey& key) {
        if (matchesLocationInformation(key.text("LocationInformation"), location))
            slot = key.number("UINumber").value_or(0);
        return slot != kUnknownSlot;
    });
    return slot;
}

} // namespace

std::optional<uint8_t> ControllerSlotLookup::getPCISlotNumber(const PciLocation& location) const
{
    constexpr uint32_t kFirstWithHealthDriver = 4;
    constexpr uint32_t kFirstWithPlugAndPlay = 5;

    const uint32_t version = windowsMajorVersion().value_or(0);
    if (version < kFirstWithHealthDriver)
        return std::nullopt;
    if (const auto slot = knownSlot(HealthDriver(kDeviceOpenMode).slotNumber(location)))
        return slot;

    if (version < kFirstWithPlugAndPlay)
        return std::nullopt;
    if (const auto slot = knownSlot(findSlotInSetupApi(m_adapters, location)))
        return slot;
    return knownSlot(findSlotInRegistry(location));
}

} // namespace I2CV3
