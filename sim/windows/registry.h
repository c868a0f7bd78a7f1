#pragma once

#include "sim/core/bytes.h"
#include "sim/core/ignoring_case.h"

#include <map>
#include <string>

namespace sim {

// A registry key and all that lies below it. Paths are written as "SYSTEM\CurrentControlSet\Enum".
struct Registry {
    // Makes whatever part of the path is missing.
    Registry& key(const std::string& path);
    Registry* find(const std::string& path);

    Registry& set(const std::string& name, Bytes data);
    Registry& set(const std::string& name, const std::string& text);
    Registry& set(const std::string& name, uint32_t number);

    std::map<std::string, Registry, IgnoringCase> subkeys; // enumerated in this order
    std::map<std::string, Bytes, IgnoringCase> values;
    bool deniesAccess = false;
};

} // namespace sim
