#pragma once

#include "sim/core/device.h"
#include "sim/devices/scsi_target.h"

#include <optional>
#include <string>

namespace sim {

// \\.\PhysicalDrive3 for disk 3.
std::string physicalDrive(unsigned number);

// The disk that Windows makes of a SCSI device, such as a logical drive:
//
//     server.add<WindowsDisk>(physicalDrive(0), firmware.addLogicalDrive(0));
class WindowsDisk : public Device {
public:
    // The device must outlive the disk's use.
    explicit WindowsDisk(ScsiTarget& device) : m_device(device) {}

    bool control(Control& control) override;

    std::optional<Bytes> address = Bytes{0, 0, 0, 0}; // port, path, target and LUN

private:
    ScsiTarget& m_device;
};

// Carries out an IOCTL_SCSI_PASS_THROUGH_DIRECT on a device.
void passThroughDirect(Control& control, ScsiTarget& device);

} // namespace sim
