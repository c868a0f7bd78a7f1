#pragma once

#include "chain/request_chain_node.h"

#include <string>

namespace Hardware {

// An array controller that has locked up. It shows what its driver remembers, and takes no requests.
class DefaultFailedController final : public RequestChainNode,
                                      public ReadOp<void, std::string>,
                                      public ReadOp<void, _CORVANE_HOST_DEVICE_INFO> {
public:
    DefaultFailedController(uint16_t slot, uint32_t boardId, uint16_t reason, RequestChainNodePtr parent);

    uint16_t slot() const { return m_slot; }
    uint32_t boardId() const { return m_boardId; }
    uint16_t reason() const { return m_reason; }

    CORVANE_STATUS read(void*, std::string* name) override;
    CORVANE_STATUS read(void*, _CORVANE_HOST_DEVICE_INFO* info) override;

private:
    const uint16_t m_slot;
    const uint32_t m_boardId;
    const uint16_t m_reason;
};

} // namespace Hardware
