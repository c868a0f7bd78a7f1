#pragma once

#include "platform/critical_section.h"

#include <cstdint>
#include <map>
#include <string>

namespace I2CV3 {

// The serial number that each port's controller gave when it last answered for it. Threads may share it.
class LastSerialNumbers {
public:
    void remember(uint32_t port, const std::string& serialNumber);

    // Empty when the port's controller has never given one.
    std::string recall(uint32_t port);

private:
    CriticalSection m_lock;
    std::map<uint32_t, std::string> m_serialNumbers;
};

} // namespace I2CV3
