#pragma once

#include "sim/core/device.h"

#include <string>

namespace sim {

// What a controller says about itself in a CSMI configuration request.
struct ControllerConfiguration {
    uint8_t controllerClass = 0;
    uint32_t boardId = 0x32251A2B;
    uint16_t slot = 0xFFFF;
    uint8_t busType = 3;
    uint8_t pciBus = 2;
    uint8_t pciDevice = 1;
    uint8_t pciFunction = 0;
    uint16_t pciSegment = 0;
    std::string serialNumber = "CONTROLLER-SERIAL";

    // Into a whole request buffer, header included.
    void writeTo(Bytes& buffer) const;
};

// The driver behind a SCSI port. It checks each miniport request's header, and takes a bus rescan.
class MiniportDevice : public Device {
public:
    bool control(Control& control) override;

    uint32_t returnCode = 0; // given with every miniport request that it answers
    ControllerConfiguration configuration;

protected:
    // `buffer` is the whole request, header included, and becomes the reply. False for a request of another driver.
    virtual bool miniport(const std::string& signature, uint32_t controlCode, Bytes& buffer) = 0;
};

} // namespace sim
