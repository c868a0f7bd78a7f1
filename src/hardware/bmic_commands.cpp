#include "hardware/bmic_commands.h"

#include <algorithm>

BmicCommandStatus sendBmicRead(BmicDevice& device, BmicCommandCode command, uint16_t unit, uint32_t parameter,
                               void* reply, uint32_t replySize)
{
    _CORVANE_BMIC_REQUEST request{
        .command = command, .parameter = parameter, .unit = unit, .buffer = reply, .bufferLength = replySize};
    const CORVANE_STATUS result = device.sendBmic(CV_DIRECTION_IN, &request);
    return {result, request.scsiStatus, request.commandStatus};
}

IdentifyController::IdentifyController(BmicDevice& device)
{
    constexpr uint32_t kLongestTransfer = 0xFFFF; // the command block has 16 bits for it

    send(device, sizeof(ID_CTLR_BUF));
    if (const uint32_t wanted = (*this)->replySize; ok() && wanted > sizeof(ID_CTLR_BUF))
        send(device, std::min(wanted, kLongestTransfer));
}

void IdentifyController::send(BmicDevice& device, uint32_t replySize)
{
    m_reply.assign(replySize, 0);
    m_status = sendBmicRead(device, kBmicIdentifyController, 0, 0, m_reply.data(), replySize);
}
