#include "os/pci_location.h"

#include "base/bytes.h"

namespace OperatingSystem {
namespace {

constexpr size_t kMaxLocationLength = MAX_PATH - 2;

bool search(const RegistryKey& key, const std::function<bool(const RegistryKey&)>& visit)
{
    if (!key.isOpen())
        return false;
    if (visit(key))
        return true;
    for (DWORD index = 0; const auto name = key.subkeyName(index); ++index) {
        if (search(RegistryKey(key, *name), visit))
            return true;
    }
    return false;
}

} // namespace

std::vector<uint8_t> locationNumbers(std::string_view text)
{
    // In a text that refers to a resource, "PCI bus %1, device %2, function %3" is only the template.
    if (const size_t start = text.find("PCI bus"); start != std::string_view::npos && !text.starts_with('@'))
        text.remove_prefix(start);

    std::vector<uint8_t> numbers;
    bool inNumber = false;
    for (const char character : text) {
        const bool isDigit = character >= '0' && character <= '9';
        if (isDigit && !inNumber)
            numbers.push_back(0);
        if (isDigit)
            numbers.back() = static_cast<uint8_t>(numbers.back() * 10 + (character - '0'));
        inNumber = isDigit;
    }
    return numbers;
}

std::string readLocationInformation(const DeviceInfoSet& set, const SP_DEVINFO_DATA& device, LongText longText)
{
    const auto property = set.property(device, SPDRP_LOCATION_INFORMATION);
    if (!property || (longText == LongText::Unreadable && property.bytes.size() > kMaxLocationLength))
        return {};
    return property.text().substr(0, kMaxLocationLength);
}

std::optional<uint32_t> readUiNumber(const DeviceInfoSet& set, const SP_DEVINFO_DATA& device)
{
    const auto property = set.property(device, SPDRP_UI_NUMBER);
    if (property.error == ERROR_INVALID_DATA && property.bytes.empty())
        return 0;
    if (!property || property.bytes.empty())
        return std::nullopt;
    uint32_t number = 0;
    copyBytes(&number, property.bytes.data(), std::min(property.bytes.size(), sizeof number));
    return number;
}

void searchPciRegistry(const std::function<bool(const RegistryKey&)>& visit)
{
    search(RegistryKey(R"(SYSTEM\CurrentControlSet\Enum\PCI)"), visit);
}

} // namespace OperatingSystem
