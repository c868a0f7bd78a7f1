#pragma once

#include <string>

namespace sim {

// Windows compares paths, key names and module names without regard to case.
struct IgnoringCase {
    bool operator()(const std::string& left, const std::string& right) const;
};

} // namespace sim
