#pragma once

#include <corvane/corvane.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>

class BmicDevice {
public:
    virtual CORVANE_STATUS sendBmic(uint32_t direction, _CORVANE_BMIC_REQUEST* request) = 0;
    virtual ~BmicDevice() = default;
};

class ScsiDevice {
public:
    virtual CORVANE_STATUS sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request) = 0;
    virtual CORVANE_STATUS readScsiAddressingInfo(_CORVANE_SCSI_ADDRESSING_INFO*) { return kCVSErrNotSupported; }
    virtual ~ScsiDevice() = default;
};

class ManageableDevice;

// What a discovery found. Whoever owns the list owns the devices in it.
using DeviceList = std::list<ManageableDevice*>;

// Everything that the API objects can ask of a device. What a device does not provide is not supported,
// and leaves its record alone.
class ManageableDevice : public BmicDevice, public ScsiDevice {
public:
    virtual CORVANE_OBJECT_TYPE objectType() = 0;
    virtual CORVANE_OBJECT_TYPE classType() = 0;

    // The device's identity among its siblings. After a refresh a handle goes to whichever device has
    // its name, so no two devices may share one and no device's may shift.
    virtual std::string name() = 0;

    // The Windows SCSI port of a host controller, by which an event finds it.
    virtual std::optional<uint32_t> scsiPort() { return std::nullopt; }

    virtual CORVANE_STATUS discover(CORVANE_OBJECT_TYPE, DeviceList*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS open() { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS close() { return kCVSErrNotSupported; }

    virtual CORVANE_STATUS readNonTxHostDeviceInfo(_CORVANE_NONTX_HOST_DEVICE_INFO*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS readNonTxPhysDrvInfo(_CORVANE_NONTX_PHYS_DRV_INFO*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS readFibreHbaInfo(_CORVANE_FIBRE_HBA_INFO*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS readBmicInfo(_CORVANE_BMIC_INFO*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS readString(std::string*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS readDiskExtentInfo(_CORVANE_DISK_EXTENT_INFO*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS readLvmNodeInfo(_CORVANE_LVMNODE_INFO*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS readDriveInfo(_CORVANE_DRIVE_INFO*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS readFibreDeviceInfo(_CORVANE_FIBRE_DEVICE_INFO*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS readRemoteDeviceInfo(_CORVANE_REMOTE_DEVICE_INFO*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS readPresenceInfo(_CORVANE_PRESENCE_INFO*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS readScsiLunInfo(_CORVANE_SCSI_LUN_INFO*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS readVersionInfo(_CORVANE_VERSION_INFO*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS readHostDeviceInfo(_CORVANE_HOST_DEVICE_INFO*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS readObjectInfo(_CORVANE_OBJECT_INFO*) { return kCVSErrNotSupported; }

    virtual CORVANE_STATUS deregisterNewDisk(_CORVANE_DEREG_NEW_DISK*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS registerNewDisk(_CORVANE_REG_NEW_DISK*) { return kCVSErrNotSupported; }

    CORVANE_STATUS sendBmic(uint32_t, _CORVANE_BMIC_REQUEST*) override { return kCVSErrNotSupported; }
    CORVANE_STATUS sendScsi(uint32_t, _CORVANE_SCSI_REQUEST*) override { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS sendPassthru(uint32_t, _CORVANE_PASSTHRU_REQUEST*) { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS sendCsmi(uint32_t, _CORVANE_CSMI_REQUEST*) { return kCVSErrNotSupported; }

    // Set for good by the first timed discovery that runs out of time.
    std::atomic<bool> m_discoveryTimedOut{false};
};

// Hands a new device to a list.
inline void append(DeviceList* list, std::unique_ptr<ManageableDevice> device)
{
    list->emplace_back();
    list->back() = device.release();
}
