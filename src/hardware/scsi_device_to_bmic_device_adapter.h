#pragma once

#include "chain/manageable_device.h"

// Sends BMIC commands to a controller wrapped in SCSI commands.
class ScsiDeviceToBmicDeviceAdapter final : public BmicDevice {
public:
    explicit ScsiDeviceToBmicDeviceAdapter(ScsiDevice& scsiDevice) : m_scsiDevice(scsiDevice) {}

    CORVANE_STATUS sendBmic(uint32_t direction, _CORVANE_BMIC_REQUEST* request) override;

private:
    ScsiDevice& m_scsiDevice;
};
