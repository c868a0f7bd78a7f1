#include "chain/operating_system_interface.h"

#include "platform/critical_section.h"

#include <mutex>

namespace OperatingSystem {

namespace {
CriticalSection s_creationLock;
}

OsInterface* OsInterface::instance()
{
    if (!self) {
        const std::lock_guard guard(s_creationLock);
        if (!self)
            self = createOsInterface();
        CV_ASSERT(self);
    }
    return self;
}

} // namespace OperatingSystem
