#include "hardware/default_sas_host_controller.h"

#include "base/log.h"
#include "hardware/bmic_commands.h"

#include <algorithm>
#include <map>

namespace Hardware {

namespace {

bool supportsExtendedFlags(const IdentifyController& controller)
{
    const bool supported = (controller->flags & ID_CTLR_BUF::kExtendedReportFlags) != 0;
    CV_LOG(supported ? "     ...FW supports extflags for CISS Report Phys Luns"
                     : "     ...FW does not support extflags for CISS Report Phys Luns");
    return supported;
}

// The world-wide id of each enclosure, by box number.
std::map<uint8_t, DefaultLogicalDrive::Wwid> listEnclosures(ScsiDevice& controller)
{
    const ReportPhysLunsEx report(controller);
    if (!report.okOrUnderrun() || report->entries().empty())
        return {};

    CV_LOG("Enumerating enclosures for external LDs...");
    std::map<uint8_t, DefaultLogicalDrive::Wwid> enclosureList;
    for (const ExtendedLunEntry& entry : report->entries())
        if (const uint8_t box = CissLun(nullptr, entry.lun).getBus(); box > 0)
            std::copy_n(entry.id.begin(), sizeof(DefaultLogicalDrive::Wwid), enclosureList[box].begin());
    return enclosureList;
}

UniqueId uniqueIdOf(const ExtendedLunEntry& volume, uint32_t boardId)
{
    // This board reports the id as four little-endian words.
    constexpr uint32_t kBoardWithSwappedIds = 0x5E1A7C3B;

    UniqueId id = volume.id;
    if (boardId == kBoardWithSwappedIds)
        for (auto word = id.begin(); word != id.end(); word += 4)
            std::reverse(word, word + 4);
    return id;
}

// Whether the device at an address from REPORT LOGICAL LUNS answers as a volume of an external array. The
// controller's own volumes can turn up among those, and say so in their product text.
bool answersAsExternalVolume(const ScsiInquiry& inquiry)
{
    const std::string text = std::string(charactersOf(inquiry->productId)).append(charactersOf(inquiry->revision));
    return inquiry.ok() && textOf(text).find("VOLUME") == std::string::npos;
}

} // namespace

std::optional<bool> DefaultSasHostController::isSas()
{
    const IdentifyController controller(*this);
    return controller.ok() ? std::optional(controller->isSas()) : std::nullopt;
}

void DefaultSasHostController::discoverRemoteControllers(DeviceList* list)
{
    const IdentifyController controller(*this);
    if (!controller.ok() || (supportsExtendedFlags(controller) && discoverWithControllerReport(list)))
        return;

    CV_LOG("     ...Now sending the CISS Report Phys Luns without extflag");
    if (const ReportPhysLuns report(*this); report.okOrUnderrun()) {
        CV_LOG("        Num records = ", report->reportedCount());
        addRemoteControllers(report->entries(), false, list);
    }
}

bool DefaultSasHostController::discoverWithControllerReport(DeviceList* list)
{
    CV_LOG("     ...Now sending the CISS Report Phys Luns using extflag=0x40");
    const ReportControllerLuns report(*this);
    if (!report.okOrUnderrun())
        return false;

    // Firmware that honoured the flag echoes it.
    const bool isControllersOnly = report->flag == ReportControllerLuns::kFlag;
    CV_LOG("     ...Status is acceptable");
    CV_LOG("        Response flag is  = ", report->flag);
    CV_LOG("        isControllersOnly = ", isControllersOnly ? "TRUE" : "FALSE, using bit analysis method");
    CV_LOG("        Num records       = ", report->reportedCount());
    addRemoteControllers(report->entries(), isControllersOnly, list);
    return true;
}

void DefaultSasHostController::addRemoteControllers(std::span<const LunAddress> candidates, bool controllersOnly,
                                                    DeviceList* list)
{
    for (const LunAddress& address : candidates) {
        CissLun lun(this, address);
        if (!controllersOnly && !lun.isControllerLun())
            continue;
        const ScsiInquiry inquiry(lun);
        if (inquiry->productIsOneOf({"QRT7730xb       ", "QRT7734xb       ", "QRT7710xb       ", "K7700 B3 SAS    "}))
            appendRemoteController(lun, list);
    }
}

void DefaultSasHostController::discoverExternalLogicalDrives(uint32_t boardId, DeviceList* list)
{
    auto enclosureList = listEnclosures(*this);
    const ReportLogicalLuns report(*this);
    const auto volumes = report->entries();
    if (!report.okOrUnderrun() || volumes.empty())
        return;

    CV_LOG("Enumerating external logical drives...");
    for (uint32_t position = 0; position < volumes.size(); ++position) {
        CissLun lun(this, volumes[position].lun);
        if (!lun.isExternalVolume())
            continue;
        const ScsiInquiry inquiry(lun);
        if (!answersAsExternalVolume(inquiry))
            continue;

        DefaultLogicalDrive::External external{.enclosureWwid = enclosureList[lun.getTarget()], .lunAddress = lun.lun};
        copyField(external.productId, inquiry->productId);
        append(list, makeDevice<DefaultLogicalDrive, CV_OBJ_LOGICAL_DISK>(
                         getSelf(), position, uniqueIdOf(volumes[position], boardId), external));
    }
}

CORVANE_STATUS DefaultSasHostController::read(DefaultLogicalDrive* drive, _CORVANE_PRESENCE_INFO* info)
{
    if (!drive->isExternal())
        return ArrayController::read(drive, info);
    // Asked as discovery asked it, since firmware knows such a volume by its address alone.
    CissLun lun(this, drive->lunAddress());
    return reportPresence(answersAsExternalVolume(ScsiInquiry(lun)), info);
}

CORVANE_STATUS DefaultSasHostController::read(DefaultPhysicalDrive* drive, CissLun* lun)
{
    const uint32_t index = drive->driveNumber();
    *lun = deviceLun(drive, CissLun::kMaskedPhysicalDevice, byteOf(index, 1), byteOf(index, 0));
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultSasHostController::read(DefaultTapeDrive* drive, CissLun* lun)
{
    const uint32_t index = drive->driveNumber();
    *lun = deviceLun(drive, 0, byteOf(index, 1), byteOf(index, 0));
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultSasHostController::read(DefaultLogicalDrive* drive, CissLun* lun)
{
    if (drive->isExternal())
        *lun = CissLun(this, drive->lunAddress());
    else // Firmware numbers the logical drives of an external array from 1.
        *lun = volumeLun(drive, drive->driveNumber() + (isBehindRemote(drive) ? 1 : 0));
    return kCVSInfoNoErr;
}

template <class Drive>
CORVANE_STATUS DefaultSasHostController::readLunInfo(Drive* drive, _CORVANE_SCSI_LUN_INFO* info)
{
    CissLun address;
    const CORVANE_STATUS status = readLun(drive, &address);
    copyField(info->lunAddress, address.lun);
    return status;
}

CORVANE_STATUS DefaultSasHostController::read(DefaultPhysicalDrive* drive, _CORVANE_SCSI_LUN_INFO* info)
{
    return readLunInfo(drive, info);
}

CORVANE_STATUS DefaultSasHostController::read(DefaultLogicalDrive* drive, _CORVANE_SCSI_LUN_INFO* info)
{
    return readLunInfo(drive, info);
}

CORVANE_STATUS DefaultSasHostController::read(DefaultTapeDrive* drive, _CORVANE_SCSI_LUN_INFO* info)
{
    return readLunInfo(drive, info);
}

CORVANE_STATUS DefaultSasHostController::write(DefaultLogicalDrive* drive, ScsiRequestStruct* scsi)
{
    return drive->isExternal() ? kCVSErrNotSupported : CissHostController::write(drive, scsi);
}

} // namespace Hardware
