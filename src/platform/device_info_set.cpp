#include "platform/device_info_set.h"

#include <algorithm>

std::string DeviceInfoSet::Property::text() const
{
    return {bytes.begin(), std::find(bytes.begin(), bytes.end(), 0)};
}

DeviceInfoSet::DeviceInfoSet(const GUID& classGuid, DWORD flags)
    : m_set(SetupDiGetClassDevsA(&classGuid, nullptr, nullptr, flags))
{}

DeviceInfoSet::~DeviceInfoSet()
{
    if (isValid())
        SetupDiDestroyDeviceInfoList(m_set);
}

DeviceInfoSet DeviceInfoSet::presentScsiAdapters()
{
    constexpr GUID kScsiAdapterClass{0x4D36E97B, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
    return {kScsiAdapterClass, DIGCF_PRESENT};
}

std::optional<SP_DEVINFO_DATA> DeviceInfoSet::device(DWORD index) const
{
    SP_DEVINFO_DATA device{.cbSize = sizeof device};
    if (!isValid() || !SetupDiEnumDeviceInfo(m_set, index, &device))
        return std::nullopt;
    return device;
}

DeviceInfoSet::Property DeviceInfoSet::property(SP_DEVINFO_DATA device, DWORD property) const
{
    std::vector<uint8_t> bytes;
    DWORD required = 0;
    while (!SetupDiGetDeviceRegistryPropertyA(m_set, &device, property, nullptr, bytes.data(),
                                              static_cast<DWORD>(bytes.size()), &required)) {
        const DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER || required <= bytes.size())
            return {error, std::vector<uint8_t>(bytes.size())};
        // With some code pages Windows asks for half of what it needs.
        bytes.assign(size_t{required} * 2, 0);
    }
    bytes.resize(std::min<size_t>(bytes.size(), required));
    return {ERROR_SUCCESS, std::move(bytes)};
}
