#pragma once

#include "base/text.h"
#include "chain/request_chain_node.h"

#include <string>

namespace Hardware {

// A tape or optical drive, numbered by its position in the controller's map of non-disk devices.
class DefaultTapeDrive final : public RequestChainNode, public ReadOp<void, std::string> {
public:
    DefaultTapeDrive(CountedPtr<MemoryManaged> property, RequestChainNodePtr parent, uint32_t driveNumber)
        : RequestChainNode(std::move(property), std::move(parent)), m_driveNumber(driveNumber)
    {}

    uint32_t driveNumber() const { return m_driveNumber; }

    CORVANE_STATUS read(void*, std::string* name) override
    {
        *name = formatText("tape %x", m_driveNumber);
        return kCVSInfoNoErr;
    }

private:
    const uint32_t m_driveNumber;
};

} // namespace Hardware
