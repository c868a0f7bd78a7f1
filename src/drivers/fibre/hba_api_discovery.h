#pragma once

#include "drivers/fibre/fibre_device_collector.h"
#include "drivers/fibre/hba_api.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Driver {

// Lists targets through the HBA API library, for the adapters that one adapter discovery found.
//
// The library does not tell which SCSI port its adapters are on, so they are paired with ours by order:
// our n-th adapter is the n-th of the library's that opens and answers. A pair, once made, stays, and
// does not depend on which adapter is asked first. Whoever holds the library may use this object.
class HbaApiDiscovery {
public:
    // In the order of discovery, and before any of them is asked for its targets.
    void addAdapter(uint32_t port) { m_ports.push_back(port); }

    // Offers the collector every target of the adapter on its port.
    void discover(const HbaApi& api, FibreDeviceCollector& collector);

private:
    std::vector<uint32_t> m_ports;
    std::map<uint32_t, std::string> m_pairedNames; // by port; those paired so far are the first of m_ports
    std::set<std::string> m_usedAdapterNames;      // paired, or found unusable
};

} // namespace Driver
