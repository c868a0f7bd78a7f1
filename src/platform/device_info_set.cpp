#include "platform/device_info_set.h"

#include <algorithm>
#include <cstddef>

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

std::vector<std::string> DeviceInfoSet::interfacePaths(SP_DEVINFO_DATA device, const GUID& interfaceClass) const
{
    std::vector<std::string> paths;
    SP_DEVICE_INTERFACE_DATA found{.cbSize = sizeof found};
    for (DWORD index = 0; SetupDiEnumDeviceInterfaces(m_set, &device, &interfaceClass, index, &found); ++index)
        if (auto path = pathOf(found))
            paths.push_back(std::move(*path));
    return paths;
}

std::optional<std::string> DeviceInfoSet::pathOf(SP_DEVICE_INTERFACE_DATA deviceInterface) const
{
    using Detail = SP_DEVICE_INTERFACE_DETAIL_DATA_A;

    DWORD size = 0;
    if (SetupDiGetDeviceInterfaceDetailA(m_set, &deviceInterface, nullptr, 0, &size, nullptr) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return std::nullopt;

    // The spare bytes hold the fixed part whatever size was asked for, and end the path with a NUL.
    std::vector<char> buffer(size + sizeof(Detail));
    auto* detail = reinterpret_cast<Detail*>(buffer.data());
    detail->cbSize = sizeof(Detail);
    if (!SetupDiGetDeviceInterfaceDetailA(m_set, &deviceInterface, detail, size, nullptr, nullptr))
        return std::nullopt;
    return &buffer[offsetof(Detail, DevicePath)];
}

std::optional<DEVINST> DeviceInfoSet::parentOf(const SP_DEVINFO_DATA& device)
{
    DEVINST parent = 0;
    if (CM_Get_Parent(&parent, device.DevInst, 0) != CR_SUCCESS)
        return std::nullopt;
    return parent;
}
