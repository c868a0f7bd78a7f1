#pragma once

#include "sim/devices/bmic_controller.h"

namespace sim {

// A legacy array controller with its driver. Of its configuration it reports the board id, the bus type and
// the PCI bus.
class LegacyController : public BmicController {
public:
    uint32_t ioAddress = 0; // an EISA slot's number times 0x1000
    uint8_t bmicStatus = 0; // given with every BMIC command that the firmware takes

private:
    bool miniport(const std::string& signature, uint32_t controlCode, Bytes& buffer) override;
    void bmicCommand(Bytes& buffer) const;
    void scsiCommand(Bytes& buffer);
    void describe(Bytes& buffer) const;
};

} // namespace sim
