#pragma once

#include "chain/manageable_device.h"
#include "hwinterface/win32_io_control_command_group.h"

#include <memory>

namespace I2CV3 {

using CommandGroupPtr = std::shared_ptr<const Win32IoCtlCmdGroup>;

// Presents one discovered record as a device. It is no node of the request chain: every operation goes
// straight to the command group that found the record.
class InterfaceToHWMCV3 final : public ManageableDevice {
public:
    InterfaceToHWMCV3(CommandGroupPtr group, EssentialDataPtr record);

    // Appends an adapter for each record.
    static void adapt(const CommandGroupPtr& group, EssentialDataList records, DeviceList* out);

    CORVANE_OBJECT_TYPE objectType() override { return record().m_objectType; }
    CORVANE_OBJECT_TYPE classType() override { return CV_OBJ_HOST_ARRAY; }
    std::string name() override { return record().m_identifier; }
    std::optional<uint32_t> scsiPort() override;

    // A failure shows only as fewer children.
    CORVANE_STATUS discover(CORVANE_OBJECT_TYPE childType, DeviceList* out) override;

    CORVANE_STATUS readDiskExtentInfo(_CORVANE_DISK_EXTENT_INFO* info) override;
    CORVANE_STATUS readDriveInfo(_CORVANE_DRIVE_INFO* info) override;
    CORVANE_STATUS readFibreDeviceInfo(_CORVANE_FIBRE_DEVICE_INFO*) override { return kCVSErrUnspecified; }
    CORVANE_STATUS readRemoteDeviceInfo(_CORVANE_REMOTE_DEVICE_INFO*) override { return kCVSErrUnspecified; }
    CORVANE_STATUS readPresenceInfo(_CORVANE_PRESENCE_INFO* info) override;
    CORVANE_STATUS readVersionInfo(_CORVANE_VERSION_INFO* info) override;
    CORVANE_STATUS readHostDeviceInfo(_CORVANE_HOST_DEVICE_INFO* info) override;
    CORVANE_STATUS readObjectInfo(_CORVANE_OBJECT_INFO* info) override;
    CORVANE_STATUS readScsiAddressingInfo(_CORVANE_SCSI_ADDRESSING_INFO* info) override;

    CORVANE_STATUS deregisterNewDisk(_CORVANE_DEREG_NEW_DISK*) override;
    CORVANE_STATUS registerNewDisk(_CORVANE_REG_NEW_DISK*) override;

    CORVANE_STATUS sendBmic(uint32_t direction, _CORVANE_BMIC_REQUEST* request) override;
    CORVANE_STATUS sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request) override;

private:
    const SchemaObjectEssentialData& record() const;
    bool isController() const { return record().m_objectType == CV_OBJ_HOST_CONTROLLER; }

    CommandGroupPtr m_pCmdGroup;
    EssentialDataPtr m_pEssentialData;
};

} // namespace I2CV3
