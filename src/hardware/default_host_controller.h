#pragma once

#include "hardware/ciss_host_controller.h"
#include "hardware/default_bmic_controller.h"
#include "hardware/default_remote_controller.h"

namespace Hardware {

// A CISS array controller of the parallel-SCSI generation.
class DefaultHostController final : public CissHostController<DefaultBmicController, DefaultRemoteController>,
                                    public ReadOp<void, _CORVANE_SCSI_ADDRESSING_INFO>,
                                    public ReadOp<DefaultRemoteController, _CORVANE_SCSI_ADDRESSING_INFO> {
public:
    // `isGuess` when the controller would not tell its generation.
    DefaultHostController(CountedPtr<MemoryManaged> property, RequestChainNodePtr parent, bool isGuess);

    CORVANE_STATUS discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list) override;

    CORVANE_STATUS read(void*, _CORVANE_SCSI_ADDRESSING_INFO* info) override;
    CORVANE_STATUS read(DefaultRemoteController* remote, _CORVANE_SCSI_ADDRESSING_INFO* info) override;

    CORVANE_STATUS read(DefaultPhysicalDrive* drive, CissLun* lun) override;
    CORVANE_STATUS read(DefaultLogicalDrive* drive, CissLun* lun) override;
    CORVANE_STATUS read(DefaultTapeDrive* drive, CissLun* lun) override;

private:
    const char* nameInLog() const override { return "DefaultHostController"; }
    void discoverRemoteControllers(DeviceList* list) override;

    template <class Drive>
    CORVANE_STATUS lunByBusAndTarget(Drive* drive, uint8_t mode, CissLun* lun);

    const bool m_isGuess;
};

} // namespace Hardware
