#pragma once

#include "sim/devices/scsi_target.h"

#include <functional>
#include <map>
#include <set>

namespace sim {

// The firmware of an array controller: BMIC commands, bare or wrapped in SCSI ones.
class ArrayFirmware : public ScsiTarget {
public:
    struct PhysicalDrive {
        std::map<size_t, uint8_t> identity; // bytes of its identify reply, by offset
    };

    ArrayFirmware();

    // A new logical drive, with a unique id made from its number unless one is given.
    ScsiTarget& addLogicalDrive(unsigned number, Bytes id = {});
    void addPhysicalDrives(std::initializer_list<unsigned> positions);

    // False for a command that the firmware rejects. `index` is the drive that a tape inquiry is about.
    bool bmic(uint8_t command, unsigned unit, unsigned index, Bytes& data) const;

    bool isSas = false;
    std::string serialNumber = "ARRAY-SERIAL";
    uint32_t flags = 0;
    uint8_t optionRomSlot = 255;
    uint8_t drivesPerBus = 16;

    std::map<unsigned, ScsiTarget> logicalDrives;     // by number
    std::map<unsigned, PhysicalDrive> physicalDrives; // by position in the drive map
    std::map<unsigned, uint8_t> nonDiskDevices;       // the SCSI device type at each position

    std::set<uint8_t> rejectedCommands;
    std::function<void(Bytes&)> editIdentity; // has the last word on the identify-controller reply

protected:
    ScsiResult executeOther(const Bytes& cdb, Bytes& data) override;

private:
    Bytes identity() const;
};

} // namespace sim
