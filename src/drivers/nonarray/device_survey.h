#pragma once

#include "hardware/default_non_tolvix_physical_drive.h"
#include "platform/win32.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Driver::NonArray {

// A non-array controller as Windows describes it.
struct HostCtrlProperty : MemoryManaged {
    uint8_t pciBus = 0;
    uint8_t pciDevice = 0;
    uint8_t pciFunction = 0;
    std::string description;
    std::string friendlyName;
};

// Every disk that Plug and Play lists, and every device that could be a non-array controller.
struct DeviceSurvey {
    struct Disk {
        std::optional<DEVINST> parent;
        Hardware::PhysicalDriveProperty property;
    };

    std::map<DEVINST, HostCtrlProperty> controllers;
    std::vector<Disk> disks; // in Windows' order
    bool brokeOff = false;   // Windows failed before the end of its list

    // Numbered from 0.
    std::vector<Hardware::PhysicalDriveProperty> disksOn(DEVINST controller) const;
};

DeviceSurvey surveyDevices();

} // namespace Driver::NonArray
