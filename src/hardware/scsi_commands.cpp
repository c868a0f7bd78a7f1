#include "hardware/scsi_commands.h"

#include "base/text.h"

bool ScsiCommandStatus::ok() const
{
    return result == kCVSInfoNoErr && scsiStatus == 0 && commandStatus == 0;
}

bool ScsiCommandStatus::okOrUnderrun() const
{
    constexpr uint16_t kDataUnderrun = 2;
    return result == kCVSInfoNoErr && scsiStatus == 0 && sense[0] == 0 &&
           (commandStatus == 0 || commandStatus == kDataUnderrun);
}

ScsiCommandStatus sendScsiRead(ScsiDevice& device, std::initializer_list<uint8_t> cdb, void* reply, uint32_t replySize)
{
    ScsiCommandStatus status{};
    _CORVANE_SCSI_REQUEST request{.cdb = cdb.begin(),
                                  .cdbLength = static_cast<uint8_t>(cdb.size()),
                                  .data = reply,
                                  .dataLength = replySize,
                                  .sense = status.sense,
                                  .senseLength = sizeof status.sense};
    status.result = device.sendScsi(CV_DIRECTION_IN, &request);
    status.scsiStatus = request.scsiStatus;
    status.commandStatus = request.commandStatus;
    return status;
}

bool InquiryData::productIsOneOf(std::initializer_list<std::string_view> products) const
{
    return std::find(products.begin(), products.end(), charactersOf(productId)) != products.end();
}

void deliverSense(_CORVANE_SCSI_REQUEST* request, std::span<const uint8_t> sense)
{
    if (!request->sense)
        return;
    if (request->senseLength > sense.size())
        request->senseLength = static_cast<uint32_t>(sense.size());
    copyBytes(request->sense, sense.data(), request->senseLength);
}
