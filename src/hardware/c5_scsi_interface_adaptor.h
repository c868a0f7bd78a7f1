#pragma once

#include "chain/manageable_device.h"

// A device on one of an array's internal buses, reached by wrapping each command in the array
// controller's vendor command 0xC5.
class C5ScsiInterfaceAdaptor final : public ScsiDevice {
public:
    static constexpr uint8_t kBuses = 4;
    static constexpr uint8_t kTargetsPerBus = 2;

    C5ScsiInterfaceAdaptor(ScsiDevice& parent, uint8_t bus, uint8_t target);

    CORVANE_STATUS sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request) override;

private:
    ScsiDevice& m_parent;
    uint8_t m_addressByte;
};
