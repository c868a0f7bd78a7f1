#pragma once

#include "os/change_reporter.h"

namespace OperatingSystem {

// Reports the firmware events that the drivers have written to their logs. Each host, external array and
// Fibre Channel adapter has a ring of them, one registry value to a slot.
class FirmwareEventReporter : public CcChangeReporter<ChangeReporter::FwEventChange> {
public:
    CORVANE_STATUS reportChanges(const CountedPtr<MemoryManaged>& previous, CountedPtr<MemoryManaged>* next,
                                 std::list<FwEventChange>* changes) override;
};

} // namespace OperatingSystem
