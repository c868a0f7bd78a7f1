#pragma once

#include "sim/devices/array_firmware.h"
#include "sim/devices/miniport_device.h"

#include <list>
#include <map>
#include <memory>
#include <utility>

namespace sim {

// An array on a fabric. It carries tunnelled commands to the enclosures on its internal buses.
class FibreArray : public ArrayFirmware {
public:
    FibreArray();

    ArrayFirmware& addEnclosure(unsigned bus, unsigned target);

    // What answers at a logical unit other than the controller's own.
    ScsiTarget& driveAt(const Bytes& lun);

    std::map<std::pair<unsigned, unsigned>, ArrayFirmware> enclosures; // by bus and target
    ScsiTarget anyDrive;                                               // answers for every physical drive and tape

private:
    ScsiResult executeOther(const Bytes& cdb, Bytes& data) override;
};

// A Fibre Channel adapter with its driver, and what it sees on the fabric.
class FibreAdapter : public MiniportDevice {
public:
    struct Location {
        uint8_t bus, target, lun;
    };

    struct Target {
        Location at;
        std::shared_ptr<ScsiTarget> device;
        bool isKnownToDriver = true;

        // The driver's address of it, which is bus, target and LUN, then 5A, A0 bus target LUN, 40 LUN and zeros.
        Bytes address() const;
        // World-wide names that end in its bus, target and LUN.
        Bytes nodeName() const;
        Bytes portName() const;
    };

    FibreAdapter();

    FibreArray& addArray(Location at);
    ScsiTarget& addSwitch(Location at);
    ScsiTarget& addDisk(Location at);

    bool control(Control& control) override;

    std::list<Target> targets;
    uint32_t nameFlags = 1;

private:
    template <class D>
    D& add(Location at);

    bool miniport(const std::string& signature, uint32_t controlCode, Bytes& buffer) override;
    bool giveAddress(Bytes& buffer) const;
    bool giveNames(Bytes& buffer) const;
    bool passThrough(Bytes& buffer) const;
    void giveInquiryData(Bytes& reply) const;

    // The target whose address has these bytes at this offset.
    const Target* find(size_t offset, const Bytes& part) const;
};

} // namespace sim
