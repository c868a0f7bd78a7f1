#pragma once

#include "base/signature.h"
#include "hardware/bmic_commands.h"
#include "hardware/host_device_info.h"
#include "hwinterface/essential_data.h"
#include "hwinterface/last_serial_numbers.h"

#include <optional>

namespace I2CV3 {

// What is done to an array controller and its drives, whichever way the controller is reached. A derived
// group supplies that way. All that a group learns as it works is each port's last serial number, which it
// keeps under a lock, so threads may share one.
class Win32IoCtlCmdGroup {
public:
    virtual ~Win32IoCtlCmdGroup() = default;

    EssentialDataList discoverControllers() const;
    EssentialDataList discover(CORVANE_OBJECT_TYPE childType, const SchemaObjectEssentialData& parent) const;

    // These two hand out what discovery recorded, and have the next discovery look at the disks afresh.
    static CORVANE_STATUS readDriveInfo(const SchemaObjectEssentialData& record, _CORVANE_DRIVE_INFO* info);
    static CORVANE_STATUS readDiskExtentInfo(const SchemaObjectEssentialData& record, _CORVANE_DISK_EXTENT_INFO* info);

    // Registering a disk and deregistering one are the same here: a rescan of the port.
    CORVANE_STATUS dispatchDiskRegistration(const SchemaObjectEssentialData& record) const;

    // kCVSInfoNoErr when the port's controller answers.
    virtual CORVANE_STATUS probeController(uint32_t port) const = 0;
    virtual CORVANE_STATUS readHostDeviceInfo(const SchemaObjectEssentialData& record,
                                              _CORVANE_HOST_DEVICE_INFO* info) const = 0;
    virtual CORVANE_STATUS sendBmic(uint32_t port, uint32_t direction, _CORVANE_BMIC_REQUEST* request) const = 0;
    virtual CORVANE_STATUS sendScsi(const SchemaObjectEssentialData& record, uint32_t direction,
                                    _CORVANE_SCSI_REQUEST* request) const = 0;

protected:
    // Only the low byte of a unit travels, and a larger one would reach another drive.
    static bool canSendBmic(uint32_t direction, const _CORVANE_BMIC_REQUEST& request);
    // No direction travels, so with an undefined one a write would go out with zeros for its data.
    static bool canSendScsi(uint32_t direction, const _CORVANE_SCSI_REQUEST& request);

    // The drivers' numbers for a controller's bus.
    enum IoBusType : uint8_t { kIoBusEisa = 2, kIoBusPci = 3 };

    // The length that the drivers are told for a command that has no data.
    static uint32_t transferLengthOf(uint32_t dataLength) { return dataLength != 0 ? dataLength : 512; }

    // The slot, bus type and board id. kCVSErrGeneral for an unknown bus, or a record that is no controller's.
    static CORVANE_STATUS describeController(const SchemaObjectEssentialData& record, uint8_t ioBusType,
                                             uint32_t boardId, _CORVANE_HOST_DEVICE_INFO* info);

    // The record of a controller that has answered on the port. Its slot is looked for after its name is read.
    template <class FindSlot>
    EssentialDataPtr createControllerData(uint32_t port, const FindSlot& findSlot) const
    {
        std::string identifier = controllerIdentifier(port);
        const uint8_t slot = findSlot().value_or(HostDeviceInfo::kNoSlot);
        return std::make_unique<ArrayControllerEssentialData>(std::move(identifier), port, slot);
    }

    // Reads a reply. A command that the controller rejects gives kCVSErrNoDevice.
    template <class Reply>
    CORVANE_STATUS issueBmic(uint32_t port, BmicCommandCode command, Reply* reply, uint8_t unit = 0,
                             uint32_t parameter = 0) const
    {
        const BmicCommandStatus status = readBmic(port, command, unit, parameter, reply, sizeof *reply);
        return status.result == kCVSInfoNoErr && !status.ok() ? kCVSErrNoDevice : status.result;
    }

private:
    // Null when the port has no controller of this group.
    virtual EssentialDataPtr findController(uint32_t port) const = 0;
    virtual bool rescanBus(uint32_t port) const = 0;
    // Whether the data that came back with a BMIC read is what the controller meant to send.
    virtual bool isUsableReply(const BmicCommandStatus& status) const = 0;

    BmicCommandStatus readBmic(uint32_t port, BmicCommandCode command, uint8_t unit, uint32_t parameter, void* reply,
                               uint32_t replySize) const;
    std::string controllerIdentifier(uint32_t port) const;

    EssentialDataList discoverLogicalDrives(const SchemaObjectEssentialData& controller) const;
    EssentialDataList discoverPhysicalDrives(const SchemaObjectEssentialData& controller) const;
    EssentialDataList discoverTapeDrives(const SchemaObjectEssentialData& controller) const;
    EssentialDataList discoverDiskExtents(const SchemaObjectEssentialData& drive) const;

    bool isInvariant() const { return m_signature.isSigned(); }

    CSign m_signature;
    // A controller that misses the request for its serial number keeps its name, and so its handle.
    mutable LastSerialNumbers m_lastSerialNumbers;
};

} // namespace I2CV3
