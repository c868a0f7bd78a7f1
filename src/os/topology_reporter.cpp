#include "os/topology_reporter.h"

#include "base/log.h"
#include "os/event_logs.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace OperatingSystem {
namespace {

using Changes = std::list<ChangeReporter::TopologyChange>;

struct Controller {
    std::string m_keyName;
    std::string m_device;
    uint32_t m_remoteTargetCount;
};
using Controllers = std::vector<Controller>;

struct OsTopoContext : MemoryManaged {
    std::array<Controllers, kCissLogs.size()> m_cissHosts;
    Controllers m_fcControllers;
};

// A host whose external arrays have changed counts as another host: the old one goes and the new one comes.
bool isAmong(const Controllers& controllers, const Controller& wanted)
{
    return std::any_of(controllers.begin(), controllers.end(), [&](const Controller& controller) {
        return controller.m_keyName == wanted.m_keyName && controller.m_remoteTargetCount == wanted.m_remoteTargetCount;
    });
}

Controllers missingFrom(const Controllers& others, Controllers controllers)
{
    std::erase_if(controllers, [&](const Controller& controller) { return isAmong(others, controller); });
    return controllers;
}

Controllers pollCissTopology(const CissLog& log, const Controllers* previous, Changes* changes)
{
    Controllers hosts;
    forEachCissHost(log, [&](const std::string& name, const RegistryKey& key) {
        hosts.push_back({name, cissDeviceText(key), remoteTargetCountOf(log, key)});
    });
    if (!previous)
        return hosts;

    CV_LOG_PLAIN("Polling for CISS Topo events");
    for (const Controller& host : missingFrom(*previous, hosts)) {
        CV_LOG(host.m_keyName, ":   CISS device has been added");
        changes->push_back({host.m_device});
    }
    for (const Controller& host : missingFrom(hosts, *previous)) {
        CV_LOG("    CISS device has been removed");
        changes->push_back({host.m_device});
    }
    return hosts;
}

Controllers pollFcTopology(const Controllers& previous, Changes* changes)
{
    Controllers adapters;
    forEachFcAdapter([&](const std::string& name, const RegistryKey& key) {
        adapters.push_back({.m_keyName = name, .m_device = fcDeviceText(key)});
    });

    for (const Controller& adapter : missingFrom(previous, adapters)) {
        CV_LOG_PLAIN("   FC TOPO event - Controller added");
        changes->push_back({adapter.m_device});
    }
    for (const Controller& adapter : missingFrom(adapters, previous)) {
        CV_LOG_PLAIN("   FC TOPO event - Controller dropped");
        changes->push_back({adapter.m_device});
    }
    return adapters;
}

} // namespace

CORVANE_STATUS TopologyReporter::reportChanges(const CountedPtr<MemoryManaged>& previous,
                                               CountedPtr<MemoryManaged>* next, Changes* changes)
{
    const auto* before = dynamic_cast<const OsTopoContext*>(previous.get());
    auto now = std::make_unique<OsTopoContext>();
    for (size_t i = 0; i < kCissLogs.size(); ++i)
        now->m_cissHosts[i] = pollCissTopology(kCissLogs[i], before ? &before->m_cissHosts[i] : nullptr, changes);
    now->m_fcControllers = pollFcTopology(before ? before->m_fcControllers : Controllers{}, changes);
    *next = CountedPtr<MemoryManaged>(now.release());
    return kCVSInfoNoErr;
}

} // namespace OperatingSystem
