#include "hardware/default_sas_bmic_controller.h"

#include "base/log.h"
#include "base/text.h"
#include "chain/requesting_device.h"
#include "hardware/bmic_commands.h"

#include <algorithm>
#include <bitset>

namespace Hardware {

namespace {

// A map as one binary number, highest position first.
std::string bitsOf(std::span<const uint8_t> map)
{
    std::string bits;
    for (auto byte = map.rbegin(); byte != map.rend(); ++byte)
        bits += std::bitset<8>(*byte).to_string();
    return bits;
}

// A controller with room for more than 128 drives keeps a longer map further on in its reply.
std::span<const uint8_t> chooseDriveMap(const IdentifyController& controller)
{
    const size_t maxDevices = controller->maxPhysicalDevices;
    CV_LOG("maxPhysDevsSupported = ", maxDevices);

    if (maxDevices > 128) {
        const size_t offset = controller->extendedDriveMapOffset;
        const size_t size = (maxDevices + 1) / 8;
        const bool usable = offset + size <= controller.bytes().size();
        CV_LOG("Is extended buffer size OK?  ", usable ? "Yes" : "No");
        if (!usable)
            CV_LOG("...buffer size not OK, only the first 128 devices will be made available.");

        const auto extended = usable ? controller.bytes().subspan(offset, size) : std::span<const uint8_t>();
        CV_LOG("0..255: ", bitsOf(extended));
        if (usable)
            return extended;
    }
    CV_LOG("0..127:   ", bitsOf(controller->driveMap));
    return controller->driveMap;
}

} // namespace

CORVANE_STATUS DefaultSasBmicController::discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list)
{
    switch (childType) {
    case CV_OBJ_LOGICAL_DISK:
    case CV_OBJ_LOGICAL_DISK_LOCAL:
    case CV_OBJ_LOGICAL_DISK_EXTERNAL:
        discoverLogicalDrives(childType, list);
        return kCVSInfoNoErr;
    case CV_OBJ_PHYSICAL_DISK:
        discoverPhysicalDisk(list);
        return kCVSInfoNoErr;
    case CV_OBJ_TAPE:
        discoverTapeDrive(list);
        return kCVSInfoNoErr;
    default:
        return kCVSErrNotSupported;
    }
}

void DefaultSasBmicController::discoverLogicalDrives(CORVANE_OBJECT_TYPE selection, DeviceList* list)
{
    const IdentifyController controller(*this);
    if (controller.ok() && selection != CV_OBJ_LOGICAL_DISK_EXTERNAL) {
        const bool countIsExtended =
            controller->logicalDriveCount == 0xFF && controller->extendedLogicalDriveCount != 0;
        const uint32_t count = countIsExtended ? controller->extendedLogicalDriveCount : controller->logicalDriveCount;
        const uint32_t limit = std::max(32U, uint32_t{controller->maxLogicalDrives});
        CV_LOG("numConfiguredLogDrives = ", count);
        CV_LOG("maxSupportedLogDrives  = ", limit);
        discoverLocalLogicalDrives(count, limit, list);
    }
    if (selection != CV_OBJ_LOGICAL_DISK_LOCAL)
        discoverExternalLogicalDrives(controller->boardId, list);
}

void DefaultSasBmicController::discoverPhysicalDisk(DeviceList* list)
{
    const IdentifyController controller(*this);
    const auto positions = controller.ok() ? positionsIn(chooseDriveMap(controller)) : std::vector<uint32_t>();
    for (const uint32_t position : positions) {
        CV_LOG(formatText("Drive found! -> 0x%02X, pos=%d", position, position));
        append(list, makeDevice<DefaultPhysicalDrive, CV_OBJ_PHYSICAL_DISK>(noProperty(), getSelf(), position));
    }
    CV_LOG("Drives found =  ", positions.size());
}

void DefaultSasBmicController::discoverTapeDrive(DeviceList* list)
{
    const IdentifyController controller(*this);
    if (!controller.ok())
        return;
    for (const uint32_t position : positionsIn(controller->nonDiskMap)) {
        if (TapeInquiry(*this, static_cast<uint16_t>(position)).foundTape()) {
            CV_LOG(formatText("Tape Drive found! -> 0x%02X", position));
            append(list, makeDevice<DefaultTapeDrive, CV_OBJ_TAPE>(noProperty(), getSelf(), position));
        }
    }
}

CORVANE_STATUS DefaultSasBmicController::read(void*, _CORVANE_PRESENCE_INFO* info)
{
    return reportPresence(IdentifyController(*this).ok(), info);
}

CORVANE_STATUS DefaultSasBmicController::read(DefaultTapeDrive* drive, _CORVANE_BMIC_INFO* info)
{
    info->bmicIndex = drive->driveNumber();
    return kCVSInfoNoErr;
}

} // namespace Hardware
