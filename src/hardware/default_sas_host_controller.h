#pragma once

#include "hardware/ciss_host_controller.h"
#include "hardware/default_sas_bmic_controller.h"
#include "hardware/default_sas_remote_controller.h"

namespace Hardware {

// A CISS array controller of the SAS generation.
class DefaultSasHostController final : public CissHostController<DefaultSasBmicController, DefaultSasRemoteController>,
                                       public ReadOp<DefaultPhysicalDrive, _CORVANE_SCSI_LUN_INFO>,
                                       public ReadOp<DefaultLogicalDrive, _CORVANE_SCSI_LUN_INFO>,
                                       public ReadOp<DefaultTapeDrive, _CORVANE_SCSI_LUN_INFO> {
public:
    using CissHostController::CissHostController;

    // Whether the controller really is of this generation. Nothing when it does not say.
    std::optional<bool> isSas();

    CORVANE_STATUS read(DefaultLogicalDrive* drive, _CORVANE_PRESENCE_INFO* info) override;

    CORVANE_STATUS read(DefaultPhysicalDrive* drive, CissLun* lun) override;
    CORVANE_STATUS read(DefaultLogicalDrive* drive, CissLun* lun) override;
    CORVANE_STATUS read(DefaultTapeDrive* drive, CissLun* lun) override;

    CORVANE_STATUS read(DefaultPhysicalDrive* drive, _CORVANE_SCSI_LUN_INFO* info) override;
    CORVANE_STATUS read(DefaultLogicalDrive* drive, _CORVANE_SCSI_LUN_INFO* info) override;
    CORVANE_STATUS read(DefaultTapeDrive* drive, _CORVANE_SCSI_LUN_INFO* info) override;

    CORVANE_STATUS write(DefaultLogicalDrive* drive, ScsiRequestStruct* scsi) override;

private:
    const char* nameInLog() const override { return "DefaultSasHostController"; }

    void discoverRemoteControllers(DeviceList* list) override;
    bool discoverWithControllerReport(DeviceList* list);
    void addRemoteControllers(std::span<const LunAddress> candidates, bool controllersOnly, DeviceList* list);
    void discoverExternalLogicalDrives(uint32_t boardId, DeviceList* list) override;

    template <class Drive>
    CORVANE_STATUS readLunInfo(Drive* drive, _CORVANE_SCSI_LUN_INFO* info);
};

} // namespace Hardware
