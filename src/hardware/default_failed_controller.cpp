#include "hardware/default_failed_controller.h"

#include "base/text.h"
#include "hardware/host_device_info.h"

namespace Hardware {

DefaultFailedController::DefaultFailedController(uint16_t slot, uint32_t boardId, uint16_t reason,
                                                 RequestChainNodePtr parent)
    : RequestChainNode(noProperty(), std::move(parent)), m_slot(slot), m_boardId(boardId), m_reason(reason)
{}

CORVANE_STATUS DefaultFailedController::read(void*, std::string* name)
{
    *name = formatText("failed ctrl: slot %d, board Id 0x%08X", slot(), boardId());
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultFailedController::read(void*, _CORVANE_HOST_DEVICE_INFO* info)
{
    *info = HostDeviceInfo::placeholder(slot(), boardId());
    info->pciBus = 2; // not a real bus, but what callers know a failed controller's record to hold
    info->failureReason = reason();
    return kCVSInfoNoErr;
}

} // namespace Hardware
