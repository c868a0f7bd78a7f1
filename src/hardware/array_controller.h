#pragma once

#include "chain/manageable_device.h"
#include "chain/request_chain_node.h"
#include "chain/request_records.h"
#include "hardware/default_logical_drive.h"
#include "hardware/default_physical_drive.h"
#include "hardware/default_tape_drive.h"

#include <optional>

namespace Hardware {

// What both generations of array controller share. Every BMIC command leaves through sendScsi, which the
// concrete controller supplies.
class ArrayController : public RequestChainNode,
                        public DiscoveryOp<void, DeviceList>,
                        public ReadOp<void, _CORVANE_PRESENCE_INFO>,
                        public ReadOp<DefaultPhysicalDrive, _CORVANE_PRESENCE_INFO>,
                        public ReadOp<DefaultLogicalDrive, _CORVANE_PRESENCE_INFO>,
                        public ReadOp<DefaultPhysicalDrive, _CORVANE_BMIC_INFO>,
                        public ReadOp<DefaultTapeDrive, _CORVANE_BMIC_INFO>,
                        public WriteOp<void, BmicRequestStruct>,
                        public BmicDevice,
                        public ScsiDevice {
public:
    using RequestChainNode::RequestChainNode;

    CORVANE_STATUS sendBmic(uint32_t direction, _CORVANE_BMIC_REQUEST* request) override;
    CORVANE_STATUS write(void*, BmicRequestStruct* request) override;

    CORVANE_STATUS read(DefaultPhysicalDrive* drive, _CORVANE_PRESENCE_INFO* info) override;
    CORVANE_STATUS read(DefaultLogicalDrive* drive, _CORVANE_PRESENCE_INFO* info) override;
    CORVANE_STATUS read(DefaultPhysicalDrive* drive, _CORVANE_BMIC_INFO* info) override;

protected:
    static CORVANE_STATUS reportPresence(bool answered, _CORVANE_PRESENCE_INFO* info);

    // Tries the drive numbers below `limit` until `count` drives have answered.
    void discoverLocalLogicalDrives(uint32_t count, uint32_t limit, DeviceList* list);

    // Fills the fields that an external array tells about itself. Nothing when it does not answer at all;
    // kCVSErrDriver when it gave its serial number but not its vendor and product.
    std::optional<CORVANE_STATUS> describeArray(uint8_t attachment, _CORVANE_REMOTE_DEVICE_INFO* info);
};

} // namespace Hardware
