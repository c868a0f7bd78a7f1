#pragma once

#include "chain/request_chain_node.h"

namespace Hardware {

// A SAS host bus adapter. Its driver answers nearly everything for it.
class DefaultPellixHba final : public RequestChainNode, public ReadOp<void, _CORVANE_SCSI_ADDRESSING_INFO> {
public:
    using RequestChainNode::RequestChainNode;

    CORVANE_STATUS read(void*, _CORVANE_SCSI_ADDRESSING_INFO* info) override
    {
        *info = {};
        return kCVSInfoNoErr;
    }
};

} // namespace Hardware
