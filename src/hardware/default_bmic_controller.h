#pragma once

#include "hardware/array_controller.h"

#include <string>
#include <string_view>

namespace Hardware {

// An array controller of the parallel-SCSI generation, whose drives have a bus and a target.
class DefaultBmicController : public ArrayController,
                              public ReadOp<DefaultTapeDrive, _CORVANE_SCSI_ADDRESSING_INFO>,
                              public ReadOp<DefaultLogicalDrive, _CORVANE_SCSI_ADDRESSING_INFO>,
                              public ReadOp<DefaultPhysicalDrive, _CORVANE_SCSI_ADDRESSING_INFO> {
public:
    using ArrayController::ArrayController;

    CORVANE_STATUS discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list) override;

    CORVANE_STATUS read(void*, _CORVANE_PRESENCE_INFO* info) override;
    CORVANE_STATUS read(DefaultTapeDrive* drive, _CORVANE_BMIC_INFO* info) override;
    CORVANE_STATUS read(DefaultTapeDrive* drive, _CORVANE_SCSI_ADDRESSING_INFO* info) override;
    CORVANE_STATUS read(DefaultLogicalDrive* drive, _CORVANE_SCSI_ADDRESSING_INFO* info) override;
    CORVANE_STATUS read(DefaultPhysicalDrive* drive, _CORVANE_SCSI_ADDRESSING_INFO* info) override;
    CORVANE_STATUS readScsiAddressingInfo(_CORVANE_SCSI_ADDRESSING_INFO* info) override;

    void setProductId(std::string_view productId) { m_productId = productId; }

private:
    CORVANE_STATUS discoverLogicalDrives(DeviceList* list);
    CORVANE_STATUS discoverPhysicalDisk(DeviceList* list);
    CORVANE_STATUS discoverTapeDrive(DeviceList* list);

    std::string m_productId;
};

} // namespace Hardware
