#include "hardware/default_non_tolvix_controller.h"

#include "base/log.h"
#include "chain/requesting_device.h"
#include "hardware/host_device_info.h"

namespace Hardware {

DefaultNonTolvixController::DefaultNonTolvixController(uint32_t deviceInstance,
                                                       std::vector<PhysicalDriveProperty> drives,
                                                       CountedPtr<MemoryManaged> property, RequestChainNodePtr parent)
    : RequestChainNode(std::move(property), std::move(parent)), m_deviceInstance(deviceInstance),
      m_drives(std::move(drives))
{}

CORVANE_STATUS DefaultNonTolvixController::discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list)
{
    if (childType != CV_OBJ_NONTX_PHYSICAL_DISK)
        return kCVSErrNotSupported;
    discoverPhysicalDrive(list);
    return kCVSInfoNoErr;
}

void DefaultNonTolvixController::discoverPhysicalDrive(DeviceList* list)
{
    CV_LOG_PLAIN("Entering DefaultNonTolvixController::discoverPhysicalDrive");
    for (const PhysicalDriveProperty& drive : m_drives) {
        CV_LOG("Adding drive number -> ", drive.driveNumber);
        append(list, makeDevice<DefaultNonTolvixPhysicalDrive, CV_OBJ_NONTX_PHYSICAL_DISK>(drive, getSelf()));
    }
    CV_LOG("# of drives added = ", m_drives.size());
    CV_LOG_PLAIN("Leaving DefaultNonTolvixController::discoverPhysicalDrive");
}

// No such controller is reached through a SCSI port. Only the device instance tells them apart.
CORVANE_STATUS DefaultNonTolvixController::read(void*, std::string* name)
{
    *name = "Non Tolvix Ctrl: SCSI0 " + std::to_string(m_deviceInstance);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultNonTolvixController::read(void*, _CORVANE_PRESENCE_INFO* info)
{
    info->absent = 0;
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultNonTolvixController::read(void*, _CORVANE_HOST_DEVICE_INFO* info)
{
    constexpr uint32_t kPlaceholderBoardId = 0xDEADD00D;
    *info = HostDeviceInfo::placeholder(0, kPlaceholderBoardId);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultNonTolvixController::write(DefaultNonTolvixPhysicalDrive* drive, ScsiRequestStruct* scsi)
{
    const DriveType sentAs = drive->driveType();
    NonTXPhysicalDriveDetails details{sentAs, drive->property().devicePath};
    const CORVANE_STATUS result = forward<WriteOp<NonTXPhysicalDriveDetails, ScsiRequestStruct>>(&details, scsi);

    // Storing an unchanged type could undo what another thread has learnt meanwhile.
    if (details.driveType != sentAs)
        drive->setDriveType(details.driveType);
    return result;
}

} // namespace Hardware
