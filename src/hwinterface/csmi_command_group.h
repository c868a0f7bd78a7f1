#pragma once

#include "hwinterface/controller_slot_lookup.h"
#include "hwinterface/win32_io_control_command_group.h"

namespace I2CV3 {

// Array controllers that say what they are through CSMI, and take commands under the signature "VTLBMIC".
class CsmiI2O final : public Win32IoCtlCmdGroup {
public:
    CORVANE_STATUS probeController(uint32_t port) const override;
    CORVANE_STATUS readHostDeviceInfo(const SchemaObjectEssentialData& record,
                                      _CORVANE_HOST_DEVICE_INFO* info) const override;
    CORVANE_STATUS sendBmic(uint32_t port, uint32_t direction, _CORVANE_BMIC_REQUEST* request) const override;
    CORVANE_STATUS sendScsi(const SchemaObjectEssentialData& record, uint32_t direction,
                            _CORVANE_SCSI_REQUEST* request) const override;

private:
    EssentialDataPtr findController(uint32_t port) const override;
    bool rescanBus(uint32_t port) const override;
    bool isUsableReply(const BmicCommandStatus& status) const override;

    ControllerSlotLookup m_slotLookup;
};

} // namespace I2CV3
