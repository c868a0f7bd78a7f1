#pragma once

#include <cstdio>

namespace bench {

inline void showHeading(const char* subject)
{
    std::printf("%-52s %6s   %s\n", subject, "figure", "target");
}

// Returns `met`.
inline bool show(const char* what, double figure, int decimals, const char* target, bool met)
{
    std::printf("%-52s %6.*f   %-12s %s\n", what, decimals, figure, target, met ? "met" : "MISSED");
    std::fflush(stdout);
    return met;
}

} // namespace bench
