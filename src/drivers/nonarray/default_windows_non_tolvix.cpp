#include "drivers/nonarray/default_windows_non_tolvix.h"

#include "base/log.h"
#include "base/text.h"
#include "drivers/nonarray/device_survey.h"
#include "drivers/nonarray/disk_transports.h"
#include "drivers/nonarray/drive_type_probe.h"
#include "hardware/host_controller_factory.h"

#include <set>

using namespace Hardware;
using OperatingSystem::WinHandle;

namespace Driver {

using namespace NonArray;

namespace {

struct Transport {
    DriveType driveType;
    const char* nameInLog;
    uint8_t shortestCdb;
    bool (*send)(const WinHandle&, const ScsiRequestStruct&);
};

constexpr Transport kTransports[] = {
    {DriveType::Sas, "SAS", 0, sendScsiPassThrough},
    {DriveType::SataBehindSas, "SATA behind SAS", sizeof(AtaTaskFile), sendSatPassThrough},
    {DriveType::Sata, "SATA", sizeof(AtaTaskFile), sendAtaPassThrough},
};

const Transport* transportFor(DriveType type)
{
    for (const Transport& transport : kTransports)
        if (transport.driveType == type)
            return &transport;
    return nullptr;
}

DriveType ensureDriveType(DefaultNonTolvixPhysicalDrive* drive)
{
    DriveType type = drive->driveType();
    if (type != DriveType::Unknown)
        return type;
    if (const WinHandle disk(drive->property().devicePath); disk.isOpen()) {
        type = probeDriveType(disk);
        drive->setDriveType(type);
    }
    return type;
}

} // namespace

DefaultWindowsNonTolvix::DefaultWindowsNonTolvix(bool* loaded)
    : DriverNode("DefaultWindowsNonTolvix", CV_OBJ_HOST_NONTX)
{
    *loaded = true;
}

CORVANE_STATUS DefaultWindowsNonTolvix::discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list)
{
    if (childType != CV_OBJ_NONTX_CONTROLLER)
        return kCVSInfoNoErr;

    CV_LOG_PLAIN("\n\n ---------- Enumerating Non-Tolvix Devices ----------");
    const DeviceSurvey survey = surveyDevices();

    // The controllers are listed in the order of their first disks.
    std::set<DEVINST> added;
    for (const DeviceSurvey::Disk& disk : survey.disks) {
        if (!disk.parent || !survey.controllers.contains(*disk.parent))
            continue;
        const DEVINST instance = *disk.parent;
        const HostCtrlProperty& controller = survey.controllers.at(instance);
        CV_LOG(disk.property.description, ": ", disk.property.objectName, " is a child of -> ", controller.description);

        if (added.insert(instance).second) {
            RequestChainNodePtr node(new DefaultNonTolvixController(
                instance, survey.disksOn(instance), makeProperty<HostCtrlProperty>(controller), getSelf()));
            append(list, HostControllerFactory::createNonTolvixController(std::move(node)));
        }
    }
    if (survey.brokeOff)
        return kCVSErrGeneral;

    CV_LOG_PLAIN("\n Potential Ctrls Found = ", survey.controllers.size(), ", Actually added = ", added.size());
    CV_LOG_PLAIN(" ", std::string(57, '-'));
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindowsNonTolvix::read(DefaultNonTolvixController* controller,
                                             _CORVANE_NONTX_HOST_DEVICE_INFO* info)
{
    const HostCtrlProperty& property = *controller->getLocalProperty<HostCtrlProperty>();
    *info = {.pciBus = property.pciBus, .pciDevice = property.pciDevice, .pciFunction = property.pciFunction};
    setText(info->deviceDescription, property.description);
    setText(info->friendlyName, property.friendlyName);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindowsNonTolvix::read(DefaultNonTolvixPhysicalDrive* drive, _CORVANE_NONTX_PHYS_DRV_INFO* info)
{
    const PhysicalDriveProperty& property = drive->property();
    *info = {.bus = property.bus,
             .target = property.target,
             .lun = property.lun,
             .driveType = static_cast<uint8_t>(ensureDriveType(drive))};
    setText(info->devicePath, property.devicePath);
    setText(info->deviceDescription, property.description);
    setText(info->friendlyName, property.friendlyName);
    setText(info->locationInformation, property.location);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindowsNonTolvix::write(NonTXPhysicalDriveDetails* details, ScsiRequestStruct* scsi)
{
    const WinHandle disk(details->devicePath);
    if (!disk.isOpen()) {
        CV_LOG("DftNonTolvix::write: Invalid handle encountered");
        return kCVSErrGeneral;
    }

    // No probing here: the caller has to know the type already, since it decides what the CDB's bytes mean.
    const Transport* transport = transportFor(details->driveType);
    if (!transport)
        return kCVSErrGeneral;
    if (scsi->request->cdbLength < transport->shortestCdb || scsi->request->cdbLength > kLongestCdb)
        return kCVSErrRequestFailed;

    if (!transport->send(disk, *scsi)) {
        CV_LOG("...drive type = UNKNOWN");
        details->driveType = DriveType::Unknown;
        return kCVSErrGeneral;
    }
    CV_LOG("...drive type = ", transport->nameInLog);
    return kCVSInfoNoErr;
}

} // namespace Driver
