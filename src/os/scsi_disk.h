#pragma once

#include "chain/manageable_device.h"
#include "os/windows_handle.h"

#include <string>

// A direct pass-through hands its data buffer to the adapter, and Windows refuses one that is misaligned for it.
constexpr size_t kPassThroughAlignment = 8;

// Sends a SCSI command to an open Windows disk, as a direct pass-through. Direction 1 is data in and any
// other is data out. A `timeout` outside 1 to 65535 seconds stands for 65535. `commandStatus` is left alone.
CORVANE_STATUS sendPassThroughDirect(const OperatingSystem::WinHandle& disk, uint32_t direction,
                                     _CORVANE_SCSI_REQUEST* request, const _CORVANE_SCSI_ADDRESSING_INFO& address = {});

// A Windows disk, opened anew for each command.
class ScsiDisk final : public ScsiDevice {
public:
    explicit ScsiDisk(std::string path) : m_path(std::move(path)) {}

    CORVANE_STATUS sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request) override
    {
        return sendPassThroughDirect(OperatingSystem::WinHandle(m_path), direction, request);
    }

private:
    std::string m_path;
};
