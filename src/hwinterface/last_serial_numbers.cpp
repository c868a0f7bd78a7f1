#include "hwinterface/last_serial_numbers.h"

#include <mutex>

namespace I2CV3 {

void LastSerialNumbers::remember(uint32_t port, const std::string& serialNumber)
{
    const std::lock_guard guard(m_lock);
    m_serialNumbers.insert_or_assign(port, serialNumber);
}

std::string LastSerialNumbers::recall(uint32_t port)
{
    const std::lock_guard guard(m_lock);
    const auto found = m_serialNumbers.find(port);
    return found != m_serialNumbers.end() ? found->second : std::string();
}

} // namespace I2CV3
