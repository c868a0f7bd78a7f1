#pragma once

#include "chain/request_chain_node.h"

namespace Hardware {

// An enclosure-services device on a Fibre Channel fabric. Its driver answers everything for it.
class DefaultFibreSwitch final : public RequestChainNode {
public:
    using RequestChainNode::RequestChainNode;
};

} // namespace Hardware
