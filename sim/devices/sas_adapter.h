#pragma once

#include "sim/devices/miniport_device.h"
#include "sim/devices/scsi_target.h"

#include <array>
#include <map>

namespace sim {

// A SAS host bus adapter with its driver, and whatever is on its PHYs.
class SasAdapter : public MiniportDevice {
public:
    enum Protocol : uint8_t { kSata = 0x01, kStp = 0x04, kSsp = 0x08 };

    struct Attached : ScsiTarget {
        Bytes sasAddress;
        uint8_t port = 0;
        uint8_t attachedType = 0x10; // an end device
        uint8_t protocols = kSsp;
    };

    SasAdapter();

    // On a port of the PHY's own number. The address is written as "50 00 C5 00 00 00 00 01".
    Attached& addDisk(uint8_t phy, std::string_view sasAddress, uint8_t protocols = kSsp);

    uint8_t phyCount = 8;
    std::map<uint8_t, Attached> phys;
    uint32_t status = 0;
    std::array<uint16_t, 8> revisions{1, 23, 4, 0, 6, 12, 0, 5}; // the firmware's four, then the BIOS's

private:
    bool miniport(const std::string& signature, uint32_t controlCode, Bytes& buffer) override;
    void describePhys(Bytes& buffer) const;
    void passThrough(Bytes& buffer);
};

} // namespace sim
