#pragma once

#include "chain/manageable_device.h"
#include "chain/request_chain_node.h"
#include "drivers/fibre/scsi_port_fibre_device.h"

#include <string>

namespace Driver {

// The own property of every array and switch.
struct RemoteDeviceProperty final : MemoryManaged, ScsiPortFibreDevice {
    using ScsiPortFibreDevice::ScsiPortFibreDevice;
};

// Something that an adapter sees on the fabric, as either way of listing them tells it.
struct FibreTarget {
    uint32_t bus;
    uint32_t target;
    uint32_t lun;
    InquiryData inquiry;
};

// Makes devices of those targets of one adapter that we manage: our own arrays, and anybody's switches.
class FibreDeviceCollector {
public:
    enum class Outcome { kController, kSwitch, kForeignVendor, kNotAController, kNoAddress };

    FibreDeviceCollector(RequestChainNode& adapter, const OperatingSystem::WinPort& port, DeviceList* list)
        : m_adapter(adapter), m_port(port), m_list(list)
    {}

    const OperatingSystem::WinPort& port() const { return m_port; }

    Outcome offer(const FibreTarget& target);

    // The target's line in the log. `number` counts from 1.
    std::string describe(uint32_t number, const FibreTarget& target) const;

private:
    template <class Node>
    bool add(const FibreTarget& target);

    RequestChainNode& m_adapter;
    const OperatingSystem::WinPort& m_port;
    DeviceList* m_list;
};

} // namespace Driver
