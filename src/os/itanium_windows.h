#pragma once

#include "os/default_windows.h"

namespace OperatingSystem {

// The Windows node on an Itanium server, where slot numbers are encoded differently.
class Ia64Windows final : public DefaultWindows {
public:
    explicit Ia64Windows(bool* ifMatch);
};

} // namespace OperatingSystem
