#pragma once

#include "os/pci_location.h"
#include "platform/device_info_set.h"

#include <corvane/corvane.h>

#include <cstdint>
#include <map>

namespace OperatingSystem {

// Finds the slot in which a controller sits. What it knows of the machine it learns when it is made, so
// any number of threads may ask at once.
class PciSlotFinder {
public:
    PciSlotFinder();

    // Looks up the record's PCI location. The slot that the record holds stays unless a source knows one.
    void determinePciSlot(_CORVANE_HOST_DEVICE_INFO* info, bool isIa64) const;

private:
    void askEverySource(_CORVANE_HOST_DEVICE_INFO* info, bool isIa64) const;

    bool isPCISlotNumberFromCellBasedSystem(_CORVANE_HOST_DEVICE_INFO* info) const;
    bool isPCISlotNumFromDiFunctions(_CORVANE_HOST_DEVICE_INFO* info, uint16_t driverSlot, bool isIa64) const;
    bool isPCISlotNumberFoundInRegistry(_CORVANE_HOST_DEVICE_INFO* info, bool isIa64) const;

    const bool m_isCellBased;
    const std::map<PciLocation, uint32_t> m_pciSlotMap; // UI numbers; kUnknownSlot for a device without one
    const DeviceInfoSet m_scsiAdapterDevInfo;
};

} // namespace OperatingSystem
