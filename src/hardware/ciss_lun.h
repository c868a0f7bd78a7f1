#pragma once

#include "chain/manageable_device.h"
#include "chain/request_chain_node.h"
#include "chain/request_records.h"
#include "hardware/scsi_commands.h"

namespace Hardware {

// One SCSI target behind a CISS host controller.
struct CissLun final : ScsiDevice {
    // The addressing modes, in the top two bits of byte 3.
    static constexpr uint8_t kLogicalVolume = 0x40;
    static constexpr uint8_t kMaskedPhysicalDevice = 0xC0;

    RequestChainNode* owner = nullptr; // the host controller, whose port the driver uses
    LunAddress lun{};                  // all zero for the controller itself

    CissLun() = default;
    CissLun(RequestChainNode* host, const LunAddress& address) : owner(host), lun(address) {}

    CORVANE_STATUS sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request) override
    {
        ScsiRequestStruct wrapped{direction, request};
        return owner->forward<WriteOp<CissLun, ScsiRequestStruct>>(this, &wrapped);
    }

    uint8_t getBus() const { return lun[3] & 0x3F; }
    uint8_t getTarget() const { return lun[2]; }
    bool isExternalVolume() const { return level(4) == 1; }
    bool isControllerLun() const { return (lun[0] | lun[1] | lun[2]) != 0 && getBus() != 0 && level(6) == 0; }

private:
    // One of the two lower levels of the address, without its mode bits.
    int level(size_t offset) const { return (lun[offset] | lun[offset + 1] << 8) & 0x3FFF; }
};

} // namespace Hardware
