#pragma once

#include "os/change_reporter.h"

namespace OperatingSystem {

// Reports the controllers that have entered or left the drivers' logs.
class TopologyReporter : public CcChangeReporter<ChangeReporter::TopologyChange> {
public:
    CORVANE_STATUS reportChanges(const CountedPtr<MemoryManaged>& previous, CountedPtr<MemoryManaged>* next,
                                 std::list<TopologyChange>* changes) override;
};

} // namespace OperatingSystem
