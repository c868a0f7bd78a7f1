#include "hardware/default_bmic_controller.h"

#include "base/log.h"
#include "base/text.h"
#include "chain/requesting_device.h"
#include "hardware/bmic_commands.h"
#include "hardware/scsi_commands.h"

namespace Hardware {

namespace {

struct TapeDriveProperty : MemoryManaged {
    explicit TapeDriveProperty(uint8_t index) : m_bus(index >> 4 & 7), m_target(index & 15), m_bmicIndex(index) {}

    uint8_t m_bus;
    uint8_t m_target;
    uint8_t m_bmicIndex;
};

// How a drive's index splits into bus, target and LUN depends on the shelf it sits in.
struct PhysicalDriveProperty : MemoryManaged {
    PhysicalDriveProperty(BmicDevice& controller, uint8_t index, bool indexInLowByte)
        : m_bus(index >> 4 & 7), m_target(index & 15), m_bmicIndex(index)
    {
        const IdentifyPhysicalDrive drive(controller, index, indexInLowByte);
        m_lunAddressed = drive.ok() && (drive->driveKind == 1 || drive->driveKind == 3);
        if (!m_lunAddressed)
            return;

        m_indexAddressed = (drive->target == 3 || drive->target == 4) && drive->lun != 0;
        if (m_indexAddressed)
            m_bus = index >> 5 & 3;
        m_target = m_indexAddressed ? index >> 4 & 1 : 0;
        m_lun = index & 15;
    }

    _CORVANE_SCSI_ADDRESSING_INFO address() const
    {
        if (m_indexAddressed)
            return {0, static_cast<uint8_t>(m_bmicIndex & ~kBmicIndexFlag), 0};
        return {m_bus, m_lunAddressed ? m_lun : m_target, 0};
    }

    uint8_t m_bus;
    uint8_t m_target;
    uint8_t m_lun = 0;
    uint8_t m_bmicIndex;
    bool m_lunAddressed = false;
    bool m_indexAddressed = false;
};

uint8_t bmicIndexOf(uint32_t position)
{
    return static_cast<uint8_t>(position | kBmicIndexFlag);
}

bool hasDrivesPerBus(const IdentifyController& controller)
{
    if (controller->drivesPerBus == 0)
        CV_LOG_PLAIN("\nController returned 0 in IdController::drives_per_scsi_bus field");
    return controller->drivesPerBus != 0;
}

} // namespace

CORVANE_STATUS DefaultBmicController::discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list)
{
    switch (childType) {
    case CV_OBJ_LOGICAL_DISK:
    case CV_OBJ_LOGICAL_DISK_LOCAL:
        return discoverLogicalDrives(list);
    case CV_OBJ_PHYSICAL_DISK:
        return discoverPhysicalDisk(list);
    case CV_OBJ_TAPE:
        return discoverTapeDrive(list);
    default:
        return kCVSErrNotSupported;
    }
}

CORVANE_STATUS DefaultBmicController::discoverLogicalDrives(DeviceList* list)
{
    constexpr uint32_t kDriveNumbers = 256;
    if (const IdentifyController controller(*this); controller.ok())
        discoverLocalLogicalDrives(controller->logicalDriveCount, kDriveNumbers, list);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultBmicController::discoverPhysicalDisk(DeviceList* list)
{
    CV_LOG_PLAIN("\n ----- Entering DefaultBmicController::discoverPhysicalDisk -----\n");
    const IdentifyController controller(*this);
    const ScsiInquiry inquiry(*this);
    const bool indexInLowByte = inquiry->productIsOneOf({"QRT4100         ", "QRT CONTROLLER  ", "U320/SATA SHELF9"});
    CV_LOG("\n ------------------------------------------------------- Searching for drives on: ",
           textOf(inquiry->productId));

    if (controller.ok()) {
        if (!hasDrivesPerBus(controller))
            return kCVSErrGeneral;
        const uint8_t ctrlDrivesPerBus = controller->drivesPerBus;
        CV_LOG_VALUE(ctrlDrivesPerBus);

        for (const uint32_t position : positionsIn(controller->driveMap)) {
            const PhysicalDriveProperty drive(*this, bmicIndexOf(position), indexInLowByte);
            CV_LOG_PLAIN(formatText("Drive found! -> Index = 0x%02X,  BTL = %X:%X:%X ", drive.m_bmicIndex, drive.m_bus,
                                    drive.m_target, drive.m_lun));
            append(list, makeDevice<DefaultPhysicalDrive, CV_OBJ_PHYSICAL_DISK>(
                             makeProperty<PhysicalDriveProperty>(drive), getSelf(), drive.m_bmicIndex));
        }
    }
    CV_LOG_PLAIN("\n ----- Leaving DefaultBmicController::discoverPhysicalDisk -----\n");
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultBmicController::discoverTapeDrive(DeviceList* list)
{
    CV_LOG_PLAIN("\nEntering DefaultBmicController::discoverTapeDrive\n");
    if (const IdentifyController controller(*this); controller.ok()) {
        if (!hasDrivesPerBus(controller))
            return kCVSErrGeneral;

        for (const uint32_t position : positionsIn(controller->nonDiskMap)) {
            const TapeDriveProperty tape(bmicIndexOf(position));
            if (!TapeInquiry(*this, tape.m_bmicIndex).foundTape())
                continue;
            CV_LOG(formatText("Tape Drive found! -> 0x%02X, BTL = %X:%X:%X", tape.m_bmicIndex, tape.m_bus,
                              tape.m_target, 0));
            append(list, makeDevice<DefaultTapeDrive, CV_OBJ_TAPE>(makeProperty<TapeDriveProperty>(tape), getSelf(),
                                                                   position));
        }
    }
    CV_LOG_PLAIN("\nLeaving DefaultBmicController::discoverTapeDrive\n");
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultBmicController::read(void*, _CORVANE_PRESENCE_INFO* info)
{
    return reportPresence(ScsiInquiry(*this).ok(), info);
}

CORVANE_STATUS DefaultBmicController::read(DefaultTapeDrive* drive, _CORVANE_BMIC_INFO* info)
{
    info->bmicIndex = drive->getLocalProperty<TapeDriveProperty>()->m_bmicIndex;
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultBmicController::read(DefaultTapeDrive* drive, _CORVANE_SCSI_ADDRESSING_INFO* info)
{
    const auto* tape = drive->getLocalProperty<TapeDriveProperty>();
    *info = {.bus = tape->m_bus, .target = tape->m_target, .lun = tape->m_bmicIndex};
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultBmicController::read(DefaultLogicalDrive* drive, _CORVANE_SCSI_ADDRESSING_INFO* info)
{
    return drive->read(nullptr, info);
}

CORVANE_STATUS DefaultBmicController::read(DefaultPhysicalDrive* drive, _CORVANE_SCSI_ADDRESSING_INFO* info)
{
    *info = drive->getLocalProperty<PhysicalDriveProperty>()->address();
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultBmicController::readScsiAddressingInfo(_CORVANE_SCSI_ADDRESSING_INFO* info)
{
    *info = {};
    return kCVSInfoNoErr;
}

} // namespace Hardware
