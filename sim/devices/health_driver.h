#pragma once

#include "sim/core/device.h"

#include <array>
#include <map>
#include <string>

namespace sim {

// The server's health driver: `server.add<HealthDriver>(HealthDriver::kPath)`.
class HealthDriver : public Device {
public:
    static constexpr const char* kPath = R"(\\.\VtlHlth)";

    bool control(Control& control) override;

    using PciAddress = std::array<unsigned, 3>; // bus, device, function
    std::map<PciAddress, uint8_t> slots;        // any other device is in slot 255
    std::map<std::string, Bytes> variables;

private:
    bool slotNumber(Control& control) const;
    bool readVariable(Control& control) const;
    bool writeVariable(const Control& control);
};

} // namespace sim
