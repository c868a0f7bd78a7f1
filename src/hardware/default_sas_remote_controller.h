#pragma once

#include "hardware/default_sas_bmic_controller.h"
#include "hardware/remote_controller.h"

namespace Hardware {

// An external array behind a SAS host controller.
class DefaultSasRemoteController final : public RemoteController<DefaultSasBmicController, DefaultSasRemoteController> {
public:
    using RemoteController::RemoteController;
};

} // namespace Hardware
