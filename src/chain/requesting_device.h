#pragma once

#include "base/assertion.h"
#include "chain/manageable_device.h"
#include "chain/request_chain_node.h"
#include "chain/request_records.h"
#include "platform/critical_section.h"

#include <memory>
#include <mutex>
#include <string>

// Shows a node of class X as a device of object type N: each operation becomes one request on the chain.
template <class X, CORVANE_OBJECT_TYPE N>
class RequestingDevice final : public ManageableDevice {
public:
    explicit RequestingDevice(RequestChainNodePtr node)
        : m_node(std::move(node)), m_impl(dynamic_cast<X*>(m_node.get()))
    {
        CV_ASSERT(m_impl);
    }

    CORVANE_OBJECT_TYPE objectType() override { return N; }

    CORVANE_OBJECT_TYPE classType() override
    {
        ClassTypeStruct answer{};
        m_impl->template dispatch<ReadOp<void, ClassTypeStruct>>(&answer);
        return answer.classType;
    }

    std::string name() override
    {
        const std::lock_guard guard(m_nameLock);
        if (m_name.empty())
            read(&m_name);
        if (m_name.empty())
            CV_ASSERT(false);
        return m_name;
    }

    std::optional<uint32_t> scsiPort() override
    {
        ScsiPortStruct answer{};
        return read(&answer) == kCVSInfoNoErr ? std::optional(answer.port) : std::nullopt;
    }

    CORVANE_STATUS discover(CORVANE_OBJECT_TYPE childType, DeviceList* list) override
    {
        return m_impl->template dispatch<DiscoveryOp<X, DeviceList>>(childType, list);
    }

    CORVANE_STATUS open() override { return write<OpenDumbStruct>(nullptr); }
    CORVANE_STATUS close() override { return write<CloseDumbStruct>(nullptr); }

    CORVANE_STATUS readNonTxHostDeviceInfo(_CORVANE_NONTX_HOST_DEVICE_INFO* info) override { return read(info); }
    CORVANE_STATUS readNonTxPhysDrvInfo(_CORVANE_NONTX_PHYS_DRV_INFO* info) override { return read(info); }
    CORVANE_STATUS readFibreHbaInfo(_CORVANE_FIBRE_HBA_INFO* info) override { return read(info); }
    CORVANE_STATUS readBmicInfo(_CORVANE_BMIC_INFO* info) override { return read(info); }
    CORVANE_STATUS readDiskExtentInfo(_CORVANE_DISK_EXTENT_INFO* info) override { return read(info); }
    CORVANE_STATUS readLvmNodeInfo(_CORVANE_LVMNODE_INFO* info) override { return read(info); }
    CORVANE_STATUS readDriveInfo(_CORVANE_DRIVE_INFO* info) override { return read(info); }
    CORVANE_STATUS readFibreDeviceInfo(_CORVANE_FIBRE_DEVICE_INFO* info) override { return read(info); }
    CORVANE_STATUS readRemoteDeviceInfo(_CORVANE_REMOTE_DEVICE_INFO* info) override { return read(info); }
    CORVANE_STATUS readPresenceInfo(_CORVANE_PRESENCE_INFO* info) override { return read(info); }
    CORVANE_STATUS readScsiLunInfo(_CORVANE_SCSI_LUN_INFO* info) override { return read(info); }
    CORVANE_STATUS readVersionInfo(_CORVANE_VERSION_INFO* info) override { return read(info); }
    CORVANE_STATUS readHostDeviceInfo(_CORVANE_HOST_DEVICE_INFO* info) override { return read(info); }
    CORVANE_STATUS readObjectInfo(_CORVANE_OBJECT_INFO* info) override { return read(info); }
    CORVANE_STATUS readScsiAddressingInfo(_CORVANE_SCSI_ADDRESSING_INFO* info) override { return read(info); }

    CORVANE_STATUS deregisterNewDisk(_CORVANE_DEREG_NEW_DISK* record) override { return write(record); }
    CORVANE_STATUS registerNewDisk(_CORVANE_REG_NEW_DISK* record) override { return write(record); }

    CORVANE_STATUS sendBmic(uint32_t direction, _CORVANE_BMIC_REQUEST* request) override
    {
        return send(BmicRequestStruct{direction, request});
    }

    CORVANE_STATUS sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request) override
    {
        return send(ScsiRequestStruct{direction, request});
    }

    CORVANE_STATUS sendPassthru(uint32_t direction, _CORVANE_PASSTHRU_REQUEST* request) override
    {
        return send(PassthruRequestStruct{direction, request});
    }

    CORVANE_STATUS sendCsmi(uint32_t controlCode, _CORVANE_CSMI_REQUEST* request) override
    {
        return send(CsmiRequestStruct{controlCode, request});
    }

private:
    template <class S>
    CORVANE_STATUS read(S* record)
    {
        return m_impl->template dispatch<ReadOp<X, S>>(record);
    }

    template <class S>
    CORVANE_STATUS write(S* record)
    {
        return m_impl->template dispatch<WriteOp<X, S>>(record);
    }

    template <class S>
    CORVANE_STATUS send(S record)
    {
        return write(&record);
    }

    const RequestChainNodePtr m_node;
    X* const m_impl;
    CriticalSection m_nameLock;
    std::string m_name;
};

// A new node of class X behind its facade.
template <class X, CORVANE_OBJECT_TYPE N, class... Arguments>
std::unique_ptr<ManageableDevice> makeDevice(Arguments&&... arguments)
{
    return std::make_unique<RequestingDevice<X, N>>(RequestChainNodePtr(new X(std::forward<Arguments>(arguments)...)));
}
