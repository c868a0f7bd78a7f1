#pragma once

#include "sim/devices/bmic_controller.h"

namespace sim {

// An array controller of CSMI class 1, with its driver.
class CsmiArrayController : public BmicController {
public:
    CsmiArrayController() { configuration.controllerClass = 1; }

    uint32_t bmicStatus = 0; // given with every BMIC command that the firmware takes

private:
    bool miniport(const std::string& signature, uint32_t controlCode, Bytes& buffer) override;
    void bmicCommand(Bytes& buffer) const;
    void scsiCommand(Bytes& buffer);
};

} // namespace sim
