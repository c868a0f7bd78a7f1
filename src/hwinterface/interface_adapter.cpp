#include "hwinterface/interface_adapter.h"

#include "hardware/host_device_info.h"

namespace I2CV3 {

InterfaceToHWMCV3::InterfaceToHWMCV3(CommandGroupPtr group, EssentialDataPtr record)
    : m_pCmdGroup(std::move(group)), m_pEssentialData(std::move(record))
{}

void InterfaceToHWMCV3::adapt(const CommandGroupPtr& group, EssentialDataList records, DeviceList* out)
{
    for (EssentialDataPtr& record : records)
        append(out, std::make_unique<InterfaceToHWMCV3>(group, std::move(record)));
}

const SchemaObjectEssentialData& InterfaceToHWMCV3::record() const
{
    CV_ASSERT(m_pEssentialData->isInvariant());
    return *m_pEssentialData;
}

std::optional<uint32_t> InterfaceToHWMCV3::scsiPort()
{
    return isController() ? std::optional(record().m_portNumber) : std::nullopt;
}

CORVANE_STATUS InterfaceToHWMCV3::discover(CORVANE_OBJECT_TYPE childType, DeviceList* out)
{
    adapt(m_pCmdGroup, m_pCmdGroup->discover(childType, record()), out);
    return kCVSInfoNoErr;
}

CORVANE_STATUS InterfaceToHWMCV3::readDiskExtentInfo(_CORVANE_DISK_EXTENT_INFO* info)
{
    return Win32IoCtlCmdGroup::readDiskExtentInfo(record(), info);
}

CORVANE_STATUS InterfaceToHWMCV3::readDriveInfo(_CORVANE_DRIVE_INFO* info)
{
    return Win32IoCtlCmdGroup::readDriveInfo(record(), info);
}

CORVANE_STATUS InterfaceToHWMCV3::readPresenceInfo(_CORVANE_PRESENCE_INFO* info)
{
    const CORVANE_STATUS status = m_pCmdGroup->probeController(record().m_portNumber);
    info->absent = status != kCVSInfoNoErr;
    return status;
}

CORVANE_STATUS InterfaceToHWMCV3::readVersionInfo(_CORVANE_VERSION_INFO* info)
{
    info->deviceValue = 2;
    return kCVSInfoNoErr;
}

CORVANE_STATUS InterfaceToHWMCV3::readHostDeviceInfo(_CORVANE_HOST_DEVICE_INFO* info)
{
    info->pciSegment = HostDeviceInfo::kNoPciSegment;
    info->pciBus = HostDeviceInfo::kNoPciNumber;
    info->pciDevice = HostDeviceInfo::kNoPciNumber;
    info->pciFunction = HostDeviceInfo::kNoPciNumber;
    return m_pCmdGroup->readHostDeviceInfo(record(), info);
}

CORVANE_STATUS InterfaceToHWMCV3::readObjectInfo(_CORVANE_OBJECT_INFO* info)
{
    constexpr uint32_t kArrayControllerKind = 4;
    info->kind = isController() ? kArrayControllerKind : 0;
    return kCVSInfoNoErr;
}

CORVANE_STATUS InterfaceToHWMCV3::readScsiAddressingInfo(_CORVANE_SCSI_ADDRESSING_INFO* info)
{
    *info = record().m_address;
    return kCVSInfoNoErr;
}

CORVANE_STATUS InterfaceToHWMCV3::deregisterNewDisk(_CORVANE_DEREG_NEW_DISK*)
{
    return m_pCmdGroup->dispatchDiskRegistration(record());
}

CORVANE_STATUS InterfaceToHWMCV3::registerNewDisk(_CORVANE_REG_NEW_DISK*)
{
    return m_pCmdGroup->dispatchDiskRegistration(record());
}

CORVANE_STATUS InterfaceToHWMCV3::sendBmic(uint32_t direction, _CORVANE_BMIC_REQUEST* request)
{
    return isController() ? m_pCmdGroup->sendBmic(record().m_portNumber, direction, request) : kCVSErrNotSupported;
}

CORVANE_STATUS InterfaceToHWMCV3::sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request)
{
    return m_pCmdGroup->sendScsi(record(), direction, request);
}

} // namespace I2CV3
