#pragma once

#include <cstdint>

namespace OperatingSystem {

// Where a driver says its controller is. Only the low byte of each number counts.
struct WindowsPciInfo {
    uint32_t m_segment;
    uint32_t m_bus;
    uint32_t m_function;
    uint32_t m_device;
};

} // namespace OperatingSystem
