#pragma once

#include "hardware/default_bmic_controller.h"
#include "hardware/remote_controller.h"

namespace Hardware {

// An external array behind a CISS host controller, or an enclosure inside a Fibre Channel array.
class DefaultRemoteController final : public RemoteController<DefaultBmicController, DefaultRemoteController> {
public:
    using RemoteController::RemoteController;

    CORVANE_STATUS readScsiAddressingInfo(_CORVANE_SCSI_ADDRESSING_INFO* info) override
    {
        return askAbove<::ReadOp>(info);
    }
};

} // namespace Hardware
