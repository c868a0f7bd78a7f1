#pragma once

#include "chain/request_chain_node.h"

#include <string>

namespace Hardware {

// The place of one Windows volume on a logical drive.
class DefaultDiskExtent final : public RequestChainNode,
                                public ReadOp<void, std::string>,
                                public ReadOp<void, _CORVANE_DISK_EXTENT_INFO> {
public:
    DefaultDiskExtent(RequestChainNodePtr parent, uint32_t extentNumber, uint64_t startingOffset, uint64_t length,
                      std::string mountPath);

    CORVANE_STATUS read(void*, std::string* name) override;
    CORVANE_STATUS read(void*, _CORVANE_DISK_EXTENT_INFO* info) override;

private:
    const uint32_t m_extentNumber;
    const uint64_t m_startingOffset;
    const uint64_t m_length;
    const std::string m_mountPath;
};

} // namespace Hardware
