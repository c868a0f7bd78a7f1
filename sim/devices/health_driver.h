#pragma once

#include "sim/core/device.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace sim {

// The server's health driver: `server.add<HealthDriver>(HealthDriver::kPath)`.
class HealthDriver : public Device {
public:
    static constexpr const char* kPath = R"(\\.\VtlHlth)";

    bool control(Control& control) override;

    using PciAddress = std::array<unsigned, 3>; // bus, device, function
    std::map<PciAddress, uint8_t> slots;        // any other device is in slot 255
    std::map<std::string, Bytes> variables;

    // A PCI-to-PCI bridge. Gives its configuration header.
    Bytes& addBridge(unsigned bus, unsigned device, uint8_t secondaryBus);

    unsigned pciBuses = 1;
    std::map<PciAddress, Bytes> pciHeaders;

    // The BIOS's interrupt-routing table. Only a 32-bit program can read it.
    struct Route {
        uint8_t bus;
        uint8_t deviceAndFunction;
        uint8_t slot;
    };
    std::vector<Route> routes;
    uint8_t biosStatus = 0;

private:
    bool biosCall(Control& control) const;
    bool readConfiguration(Control& control) const;
    bool slotNumber(Control& control) const;
    bool readVariable(Control& control) const;
    bool writeVariable(const Control& control);
};

} // namespace sim
