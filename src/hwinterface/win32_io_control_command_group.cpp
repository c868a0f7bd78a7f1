#include "hwinterface/win32_io_control_command_group.h"

#include "base/bytes.h"
#include "base/text.h"
#include "drivers/miniport.h"
#include "hwinterface/drive_maps.h"
#include "hwinterface/logical_drive_map.h"
#include "hwinterface/open_device.h"

#include <algorithm>
#include <cstddef>

namespace I2CV3 {

namespace {

constexpr uint32_t kHighestPort = 255;
constexpr uint8_t kMostLogicalDrives = 32;

// The text that begins at `offset`. It may run on past its own field, but not past the reply.
template <class Reply>
std::string textFrom(const Reply& reply, size_t offset)
{
    return textOf(std::span(reinterpret_cast<const char*>(&reply), sizeof reply).subspan(offset));
}

EssentialDataPtr createDriveData(CORVANE_OBJECT_TYPE type, const SchemaObjectEssentialData& controller,
                                 _CORVANE_SCSI_ADDRESSING_INFO address)
{
    return std::make_unique<SchemaObjectEssentialData>(
        type, controller.m_identifier + formatText(" %d %d %d", address.bus, address.target, address.lun),
        controller.m_portNumber, address);
}

// All zero for a drive that Windows has no disk for.
_CORVANE_DRIVE_INFO driveInfoOf(const UniqueId& uniqueId)
{
    constexpr uint16_t kHasMountedVolume = 1;
    constexpr uint16_t kHasVolume = 2;

    _CORVANE_DRIVE_INFO info{};
    if (const auto disk = LogicalDriveMap::instance()->lookup(uniqueId)) {
        setText(info.diskName, disk->m_diskName);
        for (const VolumeRecord& volume : disk->m_volumes) {
            info.flags |= kHasVolume;
            if (volume.m_mountPath != VolumeRecord::kNotMounted)
                info.flags |= kHasMountedVolume;
        }
    }
    return info;
}

} // namespace

// ---- Discovery

EssentialDataList Win32IoCtlCmdGroup::discoverControllers() const
{
    CV_ASSERT(isInvariant());
    LogicalDriveMap::release(); // Controllers are looked for after a refresh, which must see the disks afresh too.

    EssentialDataList controllers;
    for (uint32_t port = 0; port <= kHighestPort; ++port)
        if (EssentialDataPtr controller = findController(port))
            controllers.push_back(std::move(controller));
    return controllers;
}

std::string Win32IoCtlCmdGroup::controllerIdentifier(uint32_t port) const
{
    SubsystemInfo reply{};
    const BmicCommandStatus status = readBmic(port, kBmicSenseSubsystemInfo, 0, 0, &reply, sizeof reply);
    std::string serialNumber;
    if (isUsableReply(status)) {
        serialNumber = textFrom(reply, offsetof(SubsystemInfo, serialNumber));
        m_lastSerialNumbers.remember(port, serialNumber);
    } else {
        serialNumber = m_lastSerialNumbers.recall(port);
    }
    return serialNumber + formatText(" %u", port);
}

EssentialDataList Win32IoCtlCmdGroup::discover(CORVANE_OBJECT_TYPE childType,
                                               const SchemaObjectEssentialData& parent) const
{
    CV_ASSERT(isInvariant());
    switch (childType) {
    case CV_OBJ_LOGICAL_DISK:
        return discoverLogicalDrives(parent);
    case CV_OBJ_PHYSICAL_DISK:
        return discoverPhysicalDrives(parent);
    case CV_OBJ_TAPE:
        return discoverTapeDrives(parent);
    case CV_OBJ_DISK_EXTENT:
        return discoverDiskExtents(parent);
    default:
        return {};
    }
}

EssentialDataList Win32IoCtlCmdGroup::discoverLogicalDrives(const SchemaObjectEssentialData& controller) const
{
    const uint32_t port = controller.m_portNumber;
    ID_CTLR_BUF identity{};
    if (issueBmic(port, kBmicIdentifyController, &identity) != kCVSInfoNoErr)
        return {};

    EssentialDataList drives;
    for (uint8_t number = 0; number < kMostLogicalDrives && drives.size() < identity.logicalDriveCount; ++number) {
        LogicalDriveIdentity drive{};
        if (issueBmic(port, kBmicIdentifyLogicalDrive, &drive, number) != kCVSInfoNoErr || drive.blockCount == 0)
            continue;
        std::string identifier = bytesToHexString(drive.uniqueId) + formatText(" %d", number);
        drives.push_back(std::make_unique<LogicalDriveEssentialData>(std::move(identifier), port, number,
                                                                     driveInfoOf(drive.uniqueId)));
    }
    return drives;
}

EssentialDataList Win32IoCtlCmdGroup::discoverPhysicalDrives(const SchemaObjectEssentialData& controller) const
{
    ID_CTLR_BUF identity{};
    if (issueBmic(controller.m_portNumber, kBmicIdentifyController, &identity) != kCVSInfoNoErr)
        return {};

    EssentialDataList drives;
    for (const auto& address : mappedDisks(identity))
        drives.push_back(createDriveData(CV_OBJ_PHYSICAL_DISK, controller, address));
    return drives;
}

EssentialDataList Win32IoCtlCmdGroup::discoverTapeDrives(const SchemaObjectEssentialData& controller) const
{
    const uint32_t port = controller.m_portNumber;
    ID_CTLR_BUF identity{};
    if (issueBmic(port, kBmicIdentifyController, &identity) != kCVSInfoNoErr)
        return {};

    EssentialDataList tapes;
    for (const MappedDevice& device : mappedNonDisks(identity)) {
        TapeInquiryReply reply{};
        if (issueBmic(port, kBmicTapeInquiry, &reply, 0, swapBytes32(device.bmicIndex)) == kCVSInfoNoErr &&
            (reply.isTape() || reply.isOptical()))
            tapes.push_back(createDriveData(CV_OBJ_TAPE, controller, device.address));
    }
    return tapes;
}

EssentialDataList Win32IoCtlCmdGroup::discoverDiskExtents(const SchemaObjectEssentialData& drive) const
{
    if (drive.m_objectType != CV_OBJ_LOGICAL_DISK)
        return {};
    const auto disk = LogicalDriveMap::instance()->findByController(drive, *this);
    if (!disk)
        return {};

    EssentialDataList extents;
    for (const VolumeRecord& volume : disk->m_volumes) {
        _CORVANE_DISK_EXTENT_INFO info{
            .startingOffset = volume.m_startingOffset, .extentLength = volume.m_extentLength, .nameCount = 1};
        setText(info.names[0], volume.m_mountPath);
        extents.push_back(
            std::make_unique<DriveExtentEssentialData>(volume.m_volumeName + ' ' + volume.m_mountPath, drive, info));
    }
    return extents;
}

// ---- Information

CORVANE_STATUS Win32IoCtlCmdGroup::readDriveInfo(const SchemaObjectEssentialData& record, _CORVANE_DRIVE_INFO* info)
{
    const auto* drive = dynamic_cast<const LogicalDriveEssentialData*>(&record);
    if (!drive)
        return kCVSErrGeneral;
    *info = drive->m_driveInfo;
    LogicalDriveMap::release();
    return kCVSInfoNoErr;
}

CORVANE_STATUS Win32IoCtlCmdGroup::readDiskExtentInfo(const SchemaObjectEssentialData& record,
                                                      _CORVANE_DISK_EXTENT_INFO* info)
{
    const auto* extent = dynamic_cast<const DriveExtentEssentialData*>(&record);
    if (!extent)
        return kCVSErrGeneral;
    if (info->nameCount != 0) {
        *info = extent->m_extentInfo;
        LogicalDriveMap::release();
    }
    return kCVSInfoNoErr;
}

CORVANE_STATUS Win32IoCtlCmdGroup::describeController(const SchemaObjectEssentialData& record, uint8_t ioBusType,
                                                      uint32_t boardId, _CORVANE_HOST_DEVICE_INFO* info)
{
    const auto* controller = dynamic_cast<const ArrayControllerEssentialData*>(&record);
    if (!controller)
        return kCVSErrGeneral;

    info->slotInfoKind = HostDeviceInfo::kPlainSlot;
    info->slotNumber = controller->m_slotNumber;
    std::fill(std::begin(info->slotInfoRest), std::end(info->slotInfoRest), 0);

    switch (ioBusType) {
    case kIoBusPci:
        HostDeviceInfo::setPciBoard(info, boardId);
        info->pciClassCode = HostDeviceInfo::kMassStorageClass;
        return kCVSInfoNoErr;
    case kIoBusEisa:
        info->busType = HostDeviceInfo::kBusEisa;
        info->boardId = boardId;
        return kCVSInfoNoErr;
    default:
        return kCVSErrGeneral;
    }
}

// ---- Commands

bool Win32IoCtlCmdGroup::canSendBmic(uint32_t direction, const _CORVANE_BMIC_REQUEST& request)
{
    return Driver::transferFlags(direction) != 0 && request.unit <= UINT8_MAX;
}

bool Win32IoCtlCmdGroup::canSendScsi(uint32_t direction, const _CORVANE_SCSI_REQUEST& request)
{
    return Driver::transferFlags(direction) != 0 || request.dataLength == 0;
}

CORVANE_STATUS Win32IoCtlCmdGroup::dispatchDiskRegistration(const SchemaObjectEssentialData& record) const
{
    CV_ASSERT(isInvariant());
    if (record.m_objectType != CV_OBJ_HOST_CONTROLLER && record.m_objectType != CV_OBJ_LOGICAL_DISK)
        return kCVSInfoNoErr;
    if (!openScsiPort(record.m_portNumber).isOpen())
        return kCVSErrNoDevice;
    return rescanBus(record.m_portNumber) ? kCVSInfoNoErr : kCVSErrGeneral;
}

BmicCommandStatus Win32IoCtlCmdGroup::readBmic(uint32_t port, BmicCommandCode command, uint8_t unit, uint32_t parameter,
                                               void* reply, uint32_t replySize) const
{
    _CORVANE_BMIC_REQUEST request{
        .command = command, .parameter = parameter, .unit = unit, .buffer = reply, .bufferLength = replySize};
    const CORVANE_STATUS result = sendBmic(port, CV_DIRECTION_IN, &request);
    return {result, request.scsiStatus, request.commandStatus};
}

} // namespace I2CV3
