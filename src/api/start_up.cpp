#include "chain/operating_system_interface.h"
#include "os/default_windows.h"
#include "os/itanium_windows.h"

#include <memory>

using OperatingSystem::OsInterface;

namespace {

OsInterface* s_osInterface = nullptr;

// Fills an empty slot with an OS node, if that variant says it suits the machine.
template <class OS>
void tryCreateOs(OsInterface** slot)
{
    if (*slot)
        return;
    bool ifMatch = false;
    auto candidate = std::make_unique<OS>(&ifMatch);
    if (ifMatch)
        *slot = candidate.release();
}

} // namespace

OsInterface* createOsInterface()
{
    if (!s_osInterface) {
        OsInterface* node = nullptr;
        tryCreateOs<OperatingSystem::Ia64Windows>(&node);
        tryCreateOs<OperatingSystem::DefaultWindows>(&node);
        s_chainHead = RequestChainNodePtr(node);
        s_osInterface = node;
    }
    return s_osInterface;
}
