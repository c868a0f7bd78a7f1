#pragma once

#include "base/text.h"
#include "chain/request_chain_node.h"

#include <string>

namespace Hardware {

// A disk knows only its number. Whatever needs the hardware is answered by a node above it.
class DefaultPhysicalDrive : public RequestChainNode, public ReadOp<void, std::string> {
public:
    DefaultPhysicalDrive(CountedPtr<MemoryManaged> property, RequestChainNodePtr parent, uint32_t driveNumber)
        : RequestChainNode(std::move(property), std::move(parent)), m_driveNumber(driveNumber)
    {}

    uint32_t driveNumber() const { return m_driveNumber; }

    CORVANE_STATUS read(void*, std::string* name) override
    {
        *name = formatText("pdrive %d", m_driveNumber);
        return kCVSInfoNoErr;
    }

private:
    const uint32_t m_driveNumber;
};

} // namespace Hardware
