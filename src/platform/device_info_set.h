#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Owns a SetupAPI device information set. One that Windows refused to make has no devices.
class DeviceInfoSet {
public:
    // One of a device's registry properties.
    struct Property {
        DWORD error;                // ERROR_SUCCESS, or ERROR_INVALID_DATA when the device has no such property
        std::vector<uint8_t> bytes; // empty when Windows would not even tell the size

        explicit operator bool() const { return error == ERROR_SUCCESS; }
        // The bytes up to the first NUL, or all of them.
        std::string text() const;
    };

    static constexpr GUID kDiskInterface{0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

    DeviceInfoSet(const GUID& classGuid, DWORD flags);
    ~DeviceInfoSet();
    DeviceInfoSet(const DeviceInfoSet&) = delete;
    DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;

    static DeviceInfoSet presentScsiAdapters();

    bool isValid() const { return m_set != INVALID_HANDLE_VALUE; }

    // Nothing past the last device, or when the enumeration fails.
    std::optional<SP_DEVINFO_DATA> device(DWORD index) const;

    Property property(SP_DEVINFO_DATA device, DWORD property) const;

    // What opens each of the device's interfaces of one class. An interface that does not tell is left out.
    std::vector<std::string> interfacePaths(SP_DEVINFO_DATA device, const GUID& interfaceClass) const;

    static std::optional<DEVINST> parentOf(const SP_DEVINFO_DATA& device);

private:
    std::optional<std::string> pathOf(SP_DEVICE_INTERFACE_DATA deviceInterface) const;

    HDEVINFO m_set;
};
