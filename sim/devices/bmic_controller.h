#pragma once

#include "sim/devices/array_firmware.h"
#include "sim/devices/miniport_device.h"

namespace sim {

// An array controller from before CISS, whose driver takes BMIC commands bare and SCSI commands by bus and
// target. Neither request says which way its data goes.
class BmicController : public MiniportDevice {
public:
    ArrayFirmware firmware;
    ScsiTarget anyDrive; // answers for every physical drive and tape

protected:
    // `parameter` is the four bytes as they came. False for a command that the firmware rejects.
    bool bmic(uint8_t command, uint8_t unit, const Bytes& parameter, Bytes& data) const
    {
        return firmware.bmic(command, unit, bigEndian(parameter, 0, 4), data);
    }

    // A logical drive hides the physical drive that has its address.
    ScsiTarget& targetAt(uint8_t bus, uint8_t target)
    {
        const auto drive = firmware.logicalDrives.find(target);
        return bus == 0 && drive != firmware.logicalDrives.end() ? drive->second : anyDrive;
    }
};

} // namespace sim
