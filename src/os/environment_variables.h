#pragma once

#include <corvane/corvane.h>

#include <cstdint>

namespace OperatingSystem {

// Reads or writes one of the variables that the system firmware keeps. Either way the value travels to
// the health driver and back.
CORVANE_STATUS exchangeEnvironmentVariable(uint32_t operation, const _CORVANE_SYSTEM_EV_REQUEST& request);

} // namespace OperatingSystem
