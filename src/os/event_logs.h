#pragma once

// The logs that the drivers keep in the registry, with one subkey for each controller.

#include "os/event_ring.h"
#include "platform/registry_key.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace OperatingSystem {

struct CissLog {
    const char* m_regPath;
    const char* m_keyPrefix;
    const char* m_remoteTargetCountName;
};

// The driver's log and the event service's, in the order in which they are read.
constexpr std::array<CissLog, 2> kCissLogs{{
    {R"(System\CurrentControlSet\Services\VtlCissE\Logs)", "VTLCISSE", "FCBoxCount"},
    {R"(System\CurrentControlSet\Services\CissWatch\Logs)", "CONTROLLER", "ExternalSASControllerCount"},
}};

using LogKeyVisitor = std::function<void(const std::string& keyName, const RegistryKey& key)>;

// Both pass over a subkey that does not open.
void forEachCissHost(const CissLog& log, const LogKeyVisitor& visit);
void forEachFcAdapter(const LogKeyVisitor& visit);

// The external arrays of a host. A subkey that does not open is visited all the same.
void forEachRemoteTarget(const CissLog& log, const RegistryKey& host, const LogKeyVisitor& visit);

uint32_t remoteTargetCountOf(const CissLog& log, const RegistryKey& host);
uint32_t scsiPortOf(const RegistryKey& controller);

// How a change names the controller it happened to.
std::string cissDeviceText(const RegistryKey& host);
std::string fcDeviceText(const RegistryKey& adapter);
std::string fcDeviceText(uint32_t scsiPort, const RegistryKey& adapter);

} // namespace OperatingSystem
