#pragma once

#include "chain/manageable_device.h"
#include "hardware/scsi_commands.h"

namespace Driver {

// One LUN on one port, reached by "VTLCISS" miniport requests. Each command opens the port for itself.
class ScsiPortCissDevice final : public ScsiDevice {
public:
    ScsiPortCissDevice(uint32_t portNumber, const LunAddress& lunAddress)
        : m_lunAddress(lunAddress), m_portNumber(portNumber)
    {}

    CORVANE_STATUS sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request) override;

private:
    CORVANE_STATUS sendWithData(uint32_t direction, _CORVANE_SCSI_REQUEST* request) const;
    CORVANE_STATUS sendWithoutData(_CORVANE_SCSI_REQUEST* request) const;

    LunAddress m_lunAddress;
    uint32_t m_portNumber;
};

} // namespace Driver
