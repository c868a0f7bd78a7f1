#pragma once

#include "chain/request_chain_node.h"
#include "chain/request_records.h"

#include <string>

namespace Driver {

// What every driver is: a child of the operating-system node, with a name and a class of devices.
class DriverNode : public RequestChainNode, public ReadOp<void, ClassTypeStruct>, public ReadOp<void, std::string> {
public:
    CORVANE_STATUS read(void*, ClassTypeStruct* answer) override;
    CORVANE_STATUS read(void*, std::string* name) override;

protected:
    DriverNode(const char* name, CORVANE_OBJECT_TYPE classType);

    uint32_t highestScsiPort() const;

private:
    const char* const m_name;
    const CORVANE_OBJECT_TYPE m_classType;
};

// The base of a driver's record of a controller that it reaches through a SCSI port.
struct PortProperty : MemoryManaged {
    explicit PortProperty(uint32_t port) : m_port(port) {}
    const uint32_t m_port;
};

// A driver takes on one of the stock answers below, for the device classes it lists, by deriving from it.

// Object information: the devices are of this kind.
template <uint32_t Kind, class... Devices>
class ReportsKind : public ReportsKind<Kind, Devices>... {};

template <uint32_t Kind, class Device>
class ReportsKind<Kind, Device> : public ReadOp<Device, _CORVANE_OBJECT_INFO> {
    CORVANE_STATUS read(Device*, _CORVANE_OBJECT_INFO* info) override
    {
        info->kind = Kind;
        return kCVSInfoNoErr;
    }
};

// The SCSI port of a host controller that has a PortProperty.
template <class... Controllers>
class ReportsPort : public ReportsPort<Controllers>... {};

template <class Controller>
class ReportsPort<Controller> : public ReadOp<Controller, ScsiPortStruct> {
    CORVANE_STATUS read(Controller* controller, ScsiPortStruct* answer) override
    {
        answer->port = controller->template getLocalProperty<PortProperty>()->m_port;
        return kCVSInfoNoErr;
    }
};

// A new disk: the operating system rescans the port of the device's host controller.
template <class... Devices>
class RescansForNewDisk : public RescansForNewDisk<Devices>... {};

template <class Device>
class RescansForNewDisk<Device> : public WriteOp<Device, _CORVANE_REG_NEW_DISK> {
    CORVANE_STATUS write(Device* device, _CORVANE_REG_NEW_DISK*) override
    {
        const unsigned long port = device->template getProperty<PortProperty>()->m_port;
        return device->template forward<WriteOp<const unsigned long, _CORVANE_REG_NEW_DISK>>(&port, nullptr);
    }
};

} // namespace Driver
