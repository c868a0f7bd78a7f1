#include "drivers/fibre/hba_api_discovery.h"

#include "base/log.h"
#include "base/text.h"

namespace Driver {

namespace {

bool isUsable(const HbaApi::Adapter& adapter, const std::string& name)
{
    if (!adapter.isOpen())
        return false;
    const auto attributes = adapter.attributes();
    if (!attributes) {
        CV_LOG(name, " is invalid. Skipping to next HBA --\n");
        return false;
    }
    CV_LOG("Manufacturer:       ", textOf(attributes->Manufacturer));
    CV_LOG("Model:              ", textOf(attributes->Model));
    CV_LOG("Description:        ", textOf(attributes->ModelDescription));
    CV_LOG("NodeSymbolicName:   ", textOf(attributes->NodeSymbolicName));
    CV_LOG("NumberOfPorts:      ", uint32_t{attributes->NumberOfPorts});
    return true;
}

void walkTargetMapping(const HbaApi::Adapter& adapter, FibreDeviceCollector& collector)
{
    const auto mapping = adapter.targetMapping();
    if (!mapping)
        return;
    CV_LOG("NumberOfMappings:   ", mapping->size());

    uint32_t number = 0;
    for (const HBA_FCPSCSIENTRY& entry : *mapping) {
        FibreTarget target{entry.ScsiBusNumber, entry.ScsiTargetNumber, entry.ScsiOSLun};
        const bool answered = adapter.inquire(entry, &target.inquiry);
        CV_LOG("   ", collector.describe(++number, target));
        if (answered && collector.offer(target) == FibreDeviceCollector::Outcome::kNoAddress)
            CV_LOG_PLAIN("Failed miniport initialization");
    }
}

} // namespace

void HbaApiDiscovery::discover(const HbaApi& api, FibreDeviceCollector& collector)
{
    CV_LOG_PLAIN("\n\n ---------- Enumerating Fibre Devices via HBAAPI Method ----------");
    const uint32_t wantedPort = collector.port().port();
    const auto pair = m_pairedNames.find(wantedPort);
    const bool isPaired = pair != m_pairedNames.end();

    for (uint32_t index = 0, count = api.adapterCount(); index < count; ++index) {
        const auto answer = api.adapterName(index);
        const std::string name = answer.value_or("");
        if (isPaired ? name != pair->second : !m_usedAdapterNames.insert(name).second)
            continue;

        // On the way to its own, an adapter pairs those that come before it.
        const uint32_t port = isPaired ? wantedPort : m_ports.at(m_pairedNames.size());
        CV_LOG("Adapter number:     ", index);
        CV_LOG("Adapter Scsi Port:  ", port);
        CV_LOG("Adapter Name:       ", name);
        if (!answer)
            continue;

        const HbaApi::Adapter adapter(api, name);
        if (!isUsable(adapter, name))
            continue;
        m_pairedNames.emplace(port, name);
        if (port == wantedPort) {
            walkTargetMapping(adapter, collector);
            return;
        }
    }
}

} // namespace Driver
