#pragma once

#include "chain/manageable_device.h"
#include "drivers/driver_node.h"
#include "hardware/default_non_tolvix_controller.h"

namespace Driver {

// Finds, through Plug and Play, the controllers that are no array controllers but carry disks, and sends
// commands straight to those disks. It keeps nothing between discoveries.
class DefaultWindowsNonTolvix final
    : public DriverNode,
      public DiscoveryOp<void, DeviceList>,
      public ReadOp<Hardware::DefaultNonTolvixController, _CORVANE_NONTX_HOST_DEVICE_INFO>,
      public ReadOp<Hardware::DefaultNonTolvixPhysicalDrive, _CORVANE_NONTX_PHYS_DRV_INFO>,
      public WriteOp<Hardware::NonTXPhysicalDriveDetails, ScsiRequestStruct> {
public:
    explicit DefaultWindowsNonTolvix(bool* loaded);

    CORVANE_STATUS discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list) override;
    CORVANE_STATUS read(Hardware::DefaultNonTolvixController* controller,
                        _CORVANE_NONTX_HOST_DEVICE_INFO* info) override;
    CORVANE_STATUS read(Hardware::DefaultNonTolvixPhysicalDrive* drive, _CORVANE_NONTX_PHYS_DRV_INFO* info) override;
    CORVANE_STATUS write(Hardware::NonTXPhysicalDriveDetails* details, ScsiRequestStruct* scsi) override;
};

} // namespace Driver
