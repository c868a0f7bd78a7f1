#include "hardware/default_host_controller.h"

#include "hardware/bmic_commands.h"

namespace Hardware {

DefaultHostController::DefaultHostController(CountedPtr<MemoryManaged> property, RequestChainNodePtr parent,
                                             bool isGuess)
    : CissHostController(std::move(property), std::move(parent)), m_isGuess(isGuess)
{}

CORVANE_STATUS DefaultHostController::discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list)
{
    // The two generations address their drives differently, so a wrong guess would send commands to other disks.
    if (m_isGuess) {
        if (const IdentifyController controller(*this); !controller.ok() || controller->isSas())
            return kCVSInfoNoErr;
    }
    return CissHostController::discover(nullptr, childType, list);
}

void DefaultHostController::discoverRemoteControllers(DeviceList* list)
{
    const ReportPhysLuns report(*this);
    if (!report.okOrUnderrun())
        return;
    for (const LunAddress& address : report->entries()) {
        CissLun lun(this, address);
        if (const ScsiInquiry inquiry(lun); inquiry.ok() && inquiry->deviceType() == InquiryData::kArrayController)
            appendRemoteController(lun, list);
    }
}

CORVANE_STATUS DefaultHostController::read(void*, _CORVANE_SCSI_ADDRESSING_INFO* info)
{
    return readScsiAddressingInfo(info);
}

CORVANE_STATUS DefaultHostController::read(DefaultRemoteController* remote, _CORVANE_SCSI_ADDRESSING_INFO* info)
{
    const LunAddress& lun = lunOf(remote).lun;
    *info = {.bus = 0, .target = lun[6], .lun = static_cast<uint8_t>(lun[7] - 1)};
    return kCVSInfoNoErr;
}

template <class Drive>
CORVANE_STATUS DefaultHostController::lunByBusAndTarget(Drive* drive, uint8_t mode, CissLun* lun)
{
    _CORVANE_SCSI_ADDRESSING_INFO address{};
    if (forward<ReadOp<Drive, _CORVANE_SCSI_ADDRESSING_INFO>>(drive, &address) != kCVSInfoNoErr)
        return kCVSErrGeneral;
    *lun = deviceLun(drive, mode, address.bus, address.target);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultHostController::read(DefaultPhysicalDrive* drive, CissLun* lun)
{
    return lunByBusAndTarget(drive, CissLun::kMaskedPhysicalDevice, lun);
}

CORVANE_STATUS DefaultHostController::read(DefaultTapeDrive* drive, CissLun* lun)
{
    return lunByBusAndTarget(drive, 0, lun);
}

CORVANE_STATUS DefaultHostController::read(DefaultLogicalDrive* drive, CissLun* lun)
{
    *lun = volumeLun(drive, drive->driveNumber());
    return kCVSInfoNoErr;
}

} // namespace Hardware
