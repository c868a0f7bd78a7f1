#pragma once

#include "platform/win32.h"
#include "sim/core/bytes.h"

#include <list>
#include <map>
#include <string>
#include <vector>

namespace sim {

// A device as SetupAPI lists it.
struct PnpDevice {
    DEVINST instance;
    DEVINST parent = 0;
    std::map<DWORD, Bytes> properties;
    std::vector<std::string> diskInterfaces;

    PnpDevice& set(DWORD property, const std::string& text);
    PnpDevice& set(DWORD property, uint32_t number);
};

struct PlugAndPlay {
    // A new present device of a setup class, such as "SCSIAdapter" or "DiskDrive".
    PnpDevice& add(const std::string& deviceClass, const std::string& description = "Device");
    void remove(DEVINST instance);
    PnpDevice* find(DEVINST instance);

    std::list<PnpDevice> devices;
    DEVINST lastInstance = 0;
};

// What the handle of a device information set carries: the devices that were present when it was made.
struct PnpDeviceSet {
    std::vector<DEVINST> members;
};

} // namespace sim
