#include "os/itanium_windows.h"

#include "base/log.h"

namespace OperatingSystem {

Ia64Windows::Ia64Windows(bool* ifMatch) : DefaultWindows(ifMatch)
{
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    m_isIa64 = *ifMatch = system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
    if (m_isIa64)
        CV_LOG("Processor Architecture = IA64");
}

} // namespace OperatingSystem
