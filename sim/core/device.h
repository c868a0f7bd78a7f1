#pragma once

#include "platform/win32.h"
#include "sim/core/bytes.h"

#include <string>

namespace sim {

// One DeviceIoControl.
struct Control {
    std::string path;
    DWORD share; // as the device was opened
    DWORD flags;
    DWORD code;
    Bytes input;
    Bytes output; // starts as whatever the library's output buffer held
};

// Whatever answers at a device path.
class Device {
public:
    virtual ~Device() = default;

    // Leaves its reply in `control.output`. False fails the control.
    virtual bool control(Control& control) = 0;
};

} // namespace sim
