#pragma once

#include "hardware/default_bmic_controller.h"
#include "hardware/default_remote_controller.h"
#include "hardware/scsi_commands.h"

#include <string>

namespace Hardware {

// An array on a Fibre Channel fabric. It turns every command for itself, its drives and its enclosures
// into one for a FibreLun, which the driver sends.
class DefaultFibreRemoteController final : public DefaultBmicController,
                                           public ReadOp<DefaultRemoteController, std::string>,
                                           public ReadOp<void, _CORVANE_REMOTE_DEVICE_INFO>,
                                           public ReadOp<void, _CORVANE_SCSI_ADDRESSING_INFO>,
                                           public WriteOp<DefaultRemoteController, ScsiRequestStruct>,
                                           public WriteOp<DefaultPhysicalDrive, ScsiRequestStruct>,
                                           public WriteOp<DefaultLogicalDrive, ScsiRequestStruct>,
                                           public WriteOp<DefaultTapeDrive, ScsiRequestStruct> {
public:
    using DefaultBmicController::DefaultBmicController;

    CORVANE_STATUS discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list) override;

    CORVANE_STATUS read(DefaultRemoteController* enclosure, std::string* name) override;
    CORVANE_STATUS read(void*, _CORVANE_REMOTE_DEVICE_INFO* info) override;
    CORVANE_STATUS read(void*, _CORVANE_SCSI_ADDRESSING_INFO* info) override;

    CORVANE_STATUS sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request) override;
    CORVANE_STATUS write(DefaultRemoteController* enclosure, ScsiRequestStruct* scsi) override;
    CORVANE_STATUS write(DefaultPhysicalDrive* drive, ScsiRequestStruct* scsi) override;
    CORVANE_STATUS write(DefaultLogicalDrive* drive, ScsiRequestStruct* scsi) override;
    CORVANE_STATUS write(DefaultTapeDrive* drive, ScsiRequestStruct* scsi) override;

private:
    void discoverEnclosures(DeviceList* list);

    template <class Drive>
    CORVANE_STATUS sendByBusAndTarget(Drive* drive, ScsiRequestStruct* scsi);
    CORVANE_STATUS sendToUnit(const LunAddress& lun, ScsiRequestStruct* scsi);
};

} // namespace Hardware
