#pragma once

[[noreturn]] void assertionFailed(const char* expression, const char* file, int line) noexcept;

// Stops the process when one of the library's own invariants is broken, in every build. Never for
// anything that a caller or a device supplies.
#define CV_ASSERT(expression) ((expression) ? void() : assertionFailed(#expression, __FILE__, __LINE__))
