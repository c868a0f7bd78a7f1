#pragma once

#include "base/counted_pointer.h"
#include "base/locked_counted_pointer.h"
#include "chain/operating_system_services.h"
#include "chain/request_chain_node.h"

#include <atomic>

namespace OperatingSystem {

// The head of every request chain, and the maker of the operating system's services.
class OsInterface : public RequestChainNode {
public:
    // The one node, built by the first call. Calls that race with that one wait for it.
    static OsInterface* instance();

    virtual CountedPtr<Mutex> createMutex() = 0;
    virtual LockedCountedPtr<AsynExecutor> createAsynExecutor() = 0;
    virtual LockedCountedPtr<TimeService> createTimeService() = 0;

    // Brings whatever the node remembers about the machine up to date.
    virtual void refresh() {}

protected:
    OsInterface() : RequestChainNode(noProperty(), {}) {}

private:
    static inline std::atomic<OsInterface*> self{nullptr};
};

} // namespace OperatingSystem

// Builds the node that suits this machine. Defined with the start-up code, in api/.
OperatingSystem::OsInterface* createOsInterface();
