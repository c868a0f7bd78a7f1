#pragma once

#include "chain/request_chain_node.h"

namespace Hardware {

// A Fibre Channel adapter. Whatever needs the hardware is answered by its driver.
class DefaultDravonHba final : public RequestChainNode,
                               public ReadOp<void, _CORVANE_SCSI_ADDRESSING_INFO>,
                               public ReadOp<void, _CORVANE_PRESENCE_INFO> {
public:
    using RequestChainNode::RequestChainNode;

    CORVANE_STATUS read(void*, _CORVANE_SCSI_ADDRESSING_INFO* info) override
    {
        *info = {};
        return kCVSInfoNoErr;
    }

    CORVANE_STATUS read(void*, _CORVANE_PRESENCE_INFO* info) override
    {
        info->absent = 0;
        return kCVSInfoNoErr;
    }
};

} // namespace Hardware
