#include "os/pci_slot_finder.h"

#include "base/bytes.h"
#include "base/log.h"
#include "hardware/host_device_info.h"
#include "os/health_driver.h"
#include "os/windows_version.h"

#include <algorithm>
#include <cstdio>

namespace OperatingSystem {
namespace {

// What slotInfoRest holds on a cell-based server.
struct [[gnu::packed]] CellPosition {
    uint16_t unused[2];
    uint16_t cabinet;
    uint16_t bay;
    uint16_t chassis;
};
static_assert(sizeof(CellPosition) == sizeof(_CORVANE_HOST_DEVICE_INFO::slotInfoRest));

PciLocation locationOf(const _CORVANE_HOST_DEVICE_INFO& info)
{
    return {byteOf(info.pciSegment, 0), info.pciBus, info.pciDevice, info.pciFunction};
}

// "@resource;template;(bus,device,function)", with or without a segment before the bus.
std::optional<PciLocation> parseNewerForm(const std::string& text)
{
    int numbers[4] = {};
    const char* list = text.c_str() + std::min(text.find('('), text.size());
    const int count = std::sscanf(list, "(%9d,%9d,%9d,%9d)", &numbers[0], &numbers[1], &numbers[2], &numbers[3]);
    if (count < 3)
        return std::nullopt;
    return PciLocation{.segment = count == 4 ? byteOf(numbers[0], 0) : uint8_t{0},
                       .bus = byteOf(numbers[count - 3], 0),
                       .device = byteOf(numbers[count - 2], 0),
                       .function = byteOf(numbers[count - 1], 0)};
}

// "PCI bus 2, device 3, function 1". The function is not read: the text stands for function 0.
std::optional<PciLocation> parseOlderForm(const std::string& text)
{
    const std::vector<uint8_t> numbers = locationNumbers(text);
    if (numbers.size() < 2)
        return std::nullopt;
    return PciLocation{.bus = numbers[0], .device = numbers[1]};
}

std::optional<PciLocation> parsePciLocation(const std::string& text)
{
    return text.starts_with('@') ? parseNewerForm(text) : parseOlderForm(text);
}

bool namesACell(std::string_view name)
{
    constexpr std::string_view kCell = "CELL";
    name = name.substr(0, kCell.size());
    return std::equal(name.begin(), name.end(), kCell.begin(), kCell.end(),
                      [](char letter, char upper) { return letter == upper || letter == upper - 'A' + 'a'; });
}

bool isCellBasedItaniumSystem()
{
    const RegistryKey tables(R"(HARDWARE\ACPI\DSDT\QX)", KEY_ENUMERATE_SUB_KEYS);
    if (!tables.isOpen())
        return false;
    const std::vector<std::string> names = tables.subkeyNames();
    const bool isCellBased = std::any_of(names.begin(), names.end(), namesACell);
    CV_LOG_PLAIN(isCellBased ? "CELL-based Itanium system detected" : "Itanium but not CELL-based");
    return isCellBased;
}

bool isMakerScsiAdapter(const RegistryKey& key)
{
    return key.text("Class") == "SCSIAdapter" && key.text("Mfg").find("Zentar-Oldane") != std::string::npos;
}

std::map<PciLocation, uint32_t> scanPciRegistry()
{
    std::map<PciLocation, uint32_t> uiNumbers;
    searchPciRegistry([&](const RegistryKey& key) {
        if (!isMakerScsiAdapter(key))
            return false;
        if (const auto location = parsePciLocation(key.text("LocationInformation"))) {
            if (const auto uiNumber = key.number("UINumber"))
                uiNumbers[*location] = *uiNumber;
            else
                uiNumbers.try_emplace(*location, kUnknownSlot);
        }
        return false;
    });
    return uiNumbers;
}

// On Itanium a UI number of more than one byte holds both a slot and a blade.
bool takeBladeSlot(_CORVANE_HOST_DEVICE_INFO* info, uint32_t uiNumber, bool isIa64)
{
    if (!isIa64 || uiNumber <= UINT8_MAX)
        return false;
    info->slotNumber = byteOf(uiNumber, 2);
    info->bladeSlot = byteOf(uiNumber, 1);
    return true;
}

bool isPCISlotNumberFromHealthDriver(_CORVANE_HOST_DEVICE_INFO* info)
{
    const uint8_t slot = HealthDriver().slotNumber(locationOf(*info)).value_or(kUnknownSlot);
    if (slot == kUnknownSlot)
        return false;
    info->slotNumber = slot;
    return true;
}

} // namespace

PciSlotFinder::PciSlotFinder()
    : m_isCellBased(isCellBasedItaniumSystem()), m_pciSlotMap(scanPciRegistry()),
      m_scsiAdapterDevInfo(DeviceInfoSet::presentScsiAdapters())
{}

void PciSlotFinder::determinePciSlot(_CORVANE_HOST_DEVICE_INFO* info, bool isIa64) const
{
    info->slotInfoKind = HostDeviceInfo::kPlainSlot;
    const uint32_t version = windowsMajorVersion().value_or(0);
    if (version >= 5)
        askEverySource(info, isIa64);
    else if (version == 4)
        isPCISlotNumberFromHealthDriver(info);
    CV_LOG("Checks complete. Slot will be set to --> ", uint16_t{info->slotNumber});
}

void PciSlotFinder::askEverySource(_CORVANE_HOST_DEVICE_INFO* info, bool isIa64) const
{
    const uint16_t driverSlot = info->slotNumber;
    info->slotNumber = kUnknownSlot;
    CV_LOG("Slot value prior to performing check functions -> ", driverSlot);

    const auto settles = [info](const char* label, bool answered) {
        CV_LOG(label, answered ? "YES" : "No");
        return answered && info->slotNumber != kUnknownSlot;
    };
    const bool found =
        (isIa64 && settles("isPCISlotNumberFromCellBasedSystem = ", isPCISlotNumberFromCellBasedSystem(info))) ||
        settles("isPCISlotNumFromDiFunctions        = ", isPCISlotNumFromDiFunctions(info, driverSlot, isIa64)) ||
        settles("isPCISlotNumberFromHealthDriver    = ", isPCISlotNumberFromHealthDriver(info)) ||
        settles("isPCISlotNumberFoundInRegistry     = ", isPCISlotNumberFoundInRegistry(info, isIa64));
    if (!found)
        info->slotNumber = driverSlot;
}

bool PciSlotFinder::isPCISlotNumberFromCellBasedSystem(_CORVANE_HOST_DEVICE_INFO* info) const
{
    if (!m_isCellBased)
        return false;
    info->slotInfoKind = HostDeviceInfo::kCellSlot;
    const auto entry = m_pciSlotMap.find(locationOf(*info));
    if (entry == m_pciSlotMap.end() || entry->second == kUnknownSlot)
        return false;

    // In decimal, 12345 is cabinet 1, bay 2, chassis 3, slot 45.
    const uint32_t uiNumber = entry->second;
    const auto digit = [uiNumber](uint32_t place) { return static_cast<uint16_t>(uiNumber / place % 10); };
    const CellPosition position{.cabinet = digit(10000), .bay = digit(1000), .chassis = digit(100)};
    copyBytes(info->slotInfoRest, &position, sizeof position);
    info->slotNumber = static_cast<uint16_t>(uiNumber % 100);
    return true;
}

bool PciSlotFinder::isPCISlotNumFromDiFunctions(_CORVANE_HOST_DEVICE_INFO* info, uint16_t driverSlot, bool isIa64) const
{
    for (DWORD index = 0; const auto device = m_scsiAdapterDevInfo.device(index); ++index) {
        const std::string text = readLocationInformation(m_scsiAdapterDevInfo, *device, LongText::Cut);
        if (parsePciLocation(text) != locationOf(*info))
            continue;
        const auto uiNumber = readUiNumber(m_scsiAdapterDevInfo, *device);
        if (!uiNumber)
            continue;

        if (takeBladeSlot(info, *uiNumber, isIa64))
            return true;
        info->bladeSlot = kUnknownSlot;
        // 0 is also what a device without a UI number gives, so it does not overrule the driver.
        const uint8_t slot = byteOf(*uiNumber, 0);
        if (slot == 0 && driverSlot != kUnknownSlot && !isIa64)
            return false;
        info->slotNumber = slot;
        return true;
    }
    return false;
}

bool PciSlotFinder::isPCISlotNumberFoundInRegistry(_CORVANE_HOST_DEVICE_INFO* info, bool isIa64) const
{
    const auto entry = m_pciSlotMap.find(locationOf(*info));
    if (entry == m_pciSlotMap.end())
        CV_LOG_PLAIN("Verify that the Option ROM value should have been used for the slot value");
    else if (!takeBladeSlot(info, entry->second, isIa64))
        info->slotNumber = static_cast<uint16_t>(entry->second);
    return info->slotNumber != kUnknownSlot;
}

} // namespace OperatingSystem
