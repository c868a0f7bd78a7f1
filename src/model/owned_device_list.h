#pragma once

#include "chain/manageable_device.h"

#include <memory>
#include <utility>

// A DeviceList that deletes whichever of its devices nobody has taken.
class OwnedDeviceList : public DeviceList {
public:
    OwnedDeviceList() = default;
    OwnedDeviceList(OwnedDeviceList&& other) noexcept { swap(other); }

    ~OwnedDeviceList()
    {
        for (const ManageableDevice* device : *this)
            delete device;
    }

    // Leaves a null in the device's place.
    static std::unique_ptr<ManageableDevice> take(ManageableDevice*& entry)
    {
        return std::unique_ptr<ManageableDevice>(std::exchange(entry, nullptr));
    }
};
