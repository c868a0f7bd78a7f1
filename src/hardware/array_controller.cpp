#include "hardware/array_controller.h"

#include "chain/requesting_device.h"
#include "hardware/bmic_commands.h"
#include "hardware/scsi_commands.h"
#include "hardware/scsi_device_to_bmic_device_adapter.h"

namespace Hardware {

CORVANE_STATUS ArrayController::sendBmic(uint32_t direction, _CORVANE_BMIC_REQUEST* request)
{
    return ScsiDeviceToBmicDeviceAdapter(*this).sendBmic(direction, request);
}

CORVANE_STATUS ArrayController::write(void*, BmicRequestStruct* request)
{
    return sendBmic(request->direction, request->request);
}

CORVANE_STATUS ArrayController::read(DefaultPhysicalDrive* drive, _CORVANE_PRESENCE_INFO* info)
{
    return reportPresence(IdentifyPhysicalDrive(*this, static_cast<uint16_t>(drive->driveNumber())).ok(), info);
}

CORVANE_STATUS ArrayController::read(DefaultLogicalDrive* drive, _CORVANE_PRESENCE_INFO* info)
{
    return reportPresence(SenseLogicalDrive(*this, static_cast<uint16_t>(drive->driveNumber())).ok(), info);
}

CORVANE_STATUS ArrayController::read(DefaultPhysicalDrive* drive, _CORVANE_BMIC_INFO* info)
{
    info->bmicIndex = drive->driveNumber();
    return kCVSInfoNoErr;
}

CORVANE_STATUS ArrayController::reportPresence(bool answered, _CORVANE_PRESENCE_INFO* info)
{
    info->absent = answered ? 0 : 1;
    return kCVSInfoNoErr;
}

void ArrayController::discoverLocalLogicalDrives(uint32_t count, uint32_t limit, DeviceList* list)
{
    for (uint32_t number = 0; count > 0 && number < limit; ++number) {
        const IdentifyLogicalDrive drive(*this, static_cast<uint16_t>(number));
        if (drive.ok() && drive->blockCount > 0) {
            append(list, makeDevice<DefaultLogicalDrive, CV_OBJ_LOGICAL_DISK>(getSelf(), number, drive->uniqueId));
            --count;
        }
    }
}

std::optional<CORVANE_STATUS> ArrayController::describeArray(uint8_t attachment, _CORVANE_REMOTE_DEVICE_INFO* info)
{
    const SenseSubsystemInfo subsystem(*this);
    if (!subsystem.ok())
        return std::nullopt;
    info->deviceType = InquiryData::kArrayController;
    info->attachment = attachment;
    copyField(info->serialNumber, subsystem->serialNumber);

    const ScsiInquiry inquiry(*this);
    if (!inquiry.ok())
        return kCVSErrDriver;
    copyField(info->vendorId, inquiry->vendorId);
    copyField(info->productId, inquiry->productId);
    return kCVSInfoNoErr;
}

} // namespace Hardware
