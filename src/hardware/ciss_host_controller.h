#pragma once

#include "base/text.h"
#include "chain/requesting_device.h"
#include "hardware/array_controller.h"
#include "hardware/ciss_lun.h"
#include "hardware/host_device_info.h"

#include <bit>
#include <string>

namespace Hardware {

// Where an external array is attached. It is the array's own property, which its drives find above them.
struct RemoteControllerProperty : MemoryManaged {
    explicit RemoteControllerProperty(CissLun cissLun) : m_cissLun(std::move(cissLun)) {}
    CissLun m_cissLun;
};

// A host controller of either generation, with external arrays of class Remote. It turns every request
// for itself and for the devices below it into one for a CissLun, which the driver sends. How a drive's
// address is made up is left to the concrete controller, through ReadOp<Drive, CissLun>.
template <class Generation, class Remote>
class CissHostController : public Generation,
                           public ReadOp<void, _CORVANE_HOST_DEVICE_INFO>,
                           public ReadOp<Remote, std::string>,
                           public ReadOp<Remote, _CORVANE_REMOTE_DEVICE_INFO>,
                           public ReadOp<DefaultPhysicalDrive, CissLun>,
                           public ReadOp<DefaultLogicalDrive, CissLun>,
                           public ReadOp<DefaultTapeDrive, CissLun>,
                           public WriteOp<void, ScsiRequestStruct>,
                           public WriteOp<void, PassthruRequestStruct>,
                           public WriteOp<Remote, ScsiRequestStruct>,
                           public WriteOp<DefaultPhysicalDrive, ScsiRequestStruct>,
                           public WriteOp<DefaultLogicalDrive, ScsiRequestStruct>,
                           public WriteOp<DefaultTapeDrive, ScsiRequestStruct> {
public:
    using Generation::Generation;

    CORVANE_STATUS discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list) override
    {
        if (childType == CV_OBJ_REMOTE_DEVICE)
            discoverRemoteControllers(list);
        else
            Generation::discover(nullptr, childType, list);
        return kCVSInfoNoErr;
    }

    // The driver, and then the operating system, complete what the firmware knows.
    CORVANE_STATUS read(void*, _CORVANE_HOST_DEVICE_INFO* info) override
    {
        if (!HostDeviceInfo::readFromFirmware(*this, nameInLog(), info))
            return kCVSErrDriver;
        return this->template forward<ReadOp<RequestChainNode, _CORVANE_HOST_DEVICE_INFO>>(this, info);
    }

    CORVANE_STATUS read(Remote* remote, std::string* name) override
    {
        // Two arrays can share the first word of their addresses, so the whole address follows.
        const LunAddress& lun = lunOf(remote).lun;
        const uint32_t word = std::bit_cast<std::array<uint32_t, 2>>(lun)[0];
        *name = formatText("rctrl %x %x ", word, word + 1) + bytesToHexString(lun);
        return kCVSInfoNoErr;
    }

    CORVANE_STATUS read(Remote* remote, _CORVANE_REMOTE_DEVICE_INFO* info) override
    {
        const LunAddress& lun = lunOf(remote).lun;
        info->controllerIndex = static_cast<uint8_t>((lun[3] & 0x1F) - 1);
        copyField(info->lunAddress, lun);
        return kCVSInfoNoErr;
    }

    CORVANE_STATUS sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request) override
    {
        return CissLun(this, {}).sendScsi(direction, request);
    }

    CORVANE_STATUS write(void*, ScsiRequestStruct* scsi) override { return sendScsi(scsi->direction, scsi->request); }

    CORVANE_STATUS write(void*, PassthruRequestStruct* passthru) override
    {
        return CissLun(this, std::to_array(passthru->request->lunAddress))
            .sendScsi(passthru->direction, &passthru->request->request);
    }

    CORVANE_STATUS write(Remote* remote, ScsiRequestStruct* scsi) override
    {
        return lunOf(remote).sendScsi(scsi->direction, scsi->request);
    }

    CORVANE_STATUS write(DefaultPhysicalDrive* drive, ScsiRequestStruct* scsi) override { return sendTo(drive, scsi); }
    CORVANE_STATUS write(DefaultLogicalDrive* drive, ScsiRequestStruct* scsi) override { return sendTo(drive, scsi); }
    CORVANE_STATUS write(DefaultTapeDrive* drive, ScsiRequestStruct* scsi) override { return sendTo(drive, scsi); }

protected:
    virtual const char* nameInLog() const = 0;
    virtual void discoverRemoteControllers(DeviceList* list) = 0;

    void appendRemoteController(const CissLun& lun, DeviceList* list)
    {
        append(list,
               makeDevice<Remote, CV_OBJ_REMOTE_DEVICE>(makeProperty<RemoteControllerProperty>(lun), this->getSelf()));
    }

    static CissLun& lunOf(Remote* remote)
    {
        return remote->template getLocalProperty<RemoteControllerProperty>()->m_cissLun;
    }

    static bool isBehindRemote(RequestChainNode* drive) { return drive->findProperty<RemoteControllerProperty>(); }

    // The address of a disk or tape: that of its array, with the drive's place in the lowest level.
    CissLun deviceLun(RequestChainNode* drive, uint8_t mode, uint8_t bus, uint8_t target)
    {
        CissLun address = arrayLunOf(drive);
        address.lun[3] |= mode;
        address.lun[6] = target;
        address.lun[7] = static_cast<uint8_t>(bus + 1);
        return address;
    }

    CissLun volumeLun(RequestChainNode* drive, uint32_t volume)
    {
        CissLun address = arrayLunOf(drive);
        address.lun[0] = byteOf(volume, 0);
        address.lun[1] = byteOf(volume, 1);
        address.lun[2] = address.getBus();
        address.lun[3] = CissLun::kLogicalVolume;
        return address;
    }

    template <class Drive>
    CORVANE_STATUS readLun(Drive* drive, CissLun* lun)
    {
        return static_cast<ReadOp<Drive, CissLun>*>(this)->read(drive, lun);
    }

private:
    CissLun arrayLunOf(RequestChainNode* drive)
    {
        const auto* remote = drive->findProperty<RemoteControllerProperty>();
        return remote ? remote->m_cissLun : CissLun(this, {});
    }

    template <class Drive>
    CORVANE_STATUS sendTo(Drive* drive, ScsiRequestStruct* scsi)
    {
        CissLun lun;
        const CORVANE_STATUS status = readLun(drive, &lun);
        return status == kCVSInfoNoErr ? lun.sendScsi(scsi->direction, scsi->request) : status;
    }
};

} // namespace Hardware
