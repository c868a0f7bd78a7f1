#pragma once

#include "chain/manageable_device.h"
#include "hardware/default_logical_drive.h"

// A logical drive as the Windows disk that it is. The two are matched by their identifiers.

namespace OperatingSystem {

// Built by the first call for a drive node, and the same ever after.
_CORVANE_DRIVE_INFO driveInfoOf(Hardware::DefaultLogicalDrive& drive);

// One device for each volume that the cache knows on the drive's disk.
void discoverDiskExtents(Hardware::DefaultLogicalDrive& drive, DeviceList* children);

// Asks Windows afresh, since disks are renumbered and volumes made while a drive node lives.
bool carriesVolumeNow(Hardware::DefaultLogicalDrive& drive);

} // namespace OperatingSystem
