#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Each of these takes one sample, from a freshly loaded library on a simulated server of its own. It throws if a
// call fails, so that a library that does nothing cannot look cheap.
namespace bench {

// On the showcase server.
size_t secondReportControls();

size_t presenceReadControls();
size_t presenceReadKernelLocks();
double presenceReadSeconds(uint32_t timeoutSeconds);

// The drives are on one controller. Finding that is left out, as a fixed cost would flatter the larger count.
double discoverySecondsPerDrive(uint32_t drives);

// The mean time of a run of calls.
double secondsPerCall(const std::function<void()>& call);

} // namespace bench
