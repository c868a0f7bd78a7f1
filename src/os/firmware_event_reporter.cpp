#include "os/firmware_event_reporter.h"

#include "base/log.h"
#include "base/text.h"
#include "os/event_logs.h"
#include "os/windows_port.h"

#include <algorithm>
#include <map>
#include <memory>

namespace OperatingSystem {
namespace {

using Changes = std::list<ChangeReporter::FwEventChange>;

// Far more slots than a real ring has. A damaged log can claim billions, which would hold the event lock for hours
// and fill the disk with log lines, so only the newest are read.
constexpr uint64_t kLongestWalk = 0x10000;

// How far the writer of a ring has come.
struct Fifo {
    uint32_t m_currentFifoIndex = kInvalidLogValue; // the slot it fills next
    uint32_t m_eventCount = kInvalidLogValue;
    uint32_t m_wrapBoundary = kInvalidLogValue; // the number of slots

    bool isIndexInRing() const { return m_currentFifoIndex < m_wrapBoundary && m_wrapBoundary != kInvalidLogValue; }
};

struct Controller {
    uint32_t m_scsiPort = kInvalidLogValue;
    Fifo m_fifo;
    std::map<std::string, Fifo> m_remoteTargets;
};
using Controllers = std::map<std::string, Controller>; // by key name

struct OsFwEventContext : MemoryManaged {
    std::array<Controllers, kCissLogs.size()> m_cissHosts;
    Controllers m_fcControllers;
};

Controller lastSeen(const Controllers& previous, const std::string& keyName)
{
    const auto found = previous.find(keyName);
    return found == previous.end() ? Controller{} : found->second;
}

// Reads the slots filled between two readings, oldest first. The event count must not have fallen.
void walkFifo(const RegistryKey& key, const Fifo& from, const Fifo& to, const std::string& device,
              const std::function<void()>& logSlot, Changes* changes)
{
    if (!to.isIndexInRing())
        return;
    const uint64_t ringSize = to.m_wrapBoundary;
    uint64_t count = std::min<uint64_t>(to.m_eventCount - from.m_eventCount, ringSize);
    uint64_t first = from.m_currentFifoIndex;
    if (count == ringSize || first >= ringSize) // The writer has lapped the old position, or it is no position.
        first = to.m_currentFifoIndex + ringSize - count;
    else
        count = std::min(count, (to.m_currentFifoIndex + ringSize - first) % ringSize);

    const uint64_t end = first + count;
    for (uint64_t slot = end - std::min(count, kLongestWalk); slot < end; ++slot) {
        logSlot();
        const std::string name = formatText("EventDataBuffer%02d", static_cast<int>(slot % ringSize));
        ChangeReporter::FwEventChange change{.m_device = device};
        if (const auto length = key.read(name.c_str(), change.m_data)) {
            change.m_length = *length;
            changes->push_back(std::move(change));
        }
    }
}

// Takes over those of a controller's numbers that can be read. True when all are valid and tell of new
// events, which they never do for a controller seen for the first time.
bool advance(Controller* controller, const RegistryKey& key)
{
    Fifo* const fifo = &controller->m_fifo;
    const Fifo before = *fifo;
    bool isValid = true;
    const auto take = [&](const char* name, uint32_t* field) {
        const auto value = key.number(name);
        *field = value.value_or(*field);
        isValid = isValid && value && *value != kInvalidLogValue;
    };
    take("ScsiPortNumber", &controller->m_scsiPort);
    take("CurrentFifoIndex", &fifo->m_currentFifoIndex);
    take("EventCount", &fifo->m_eventCount);
    take("WrapBoundary", &fifo->m_wrapBoundary);
    return isValid && fifo->m_eventCount > before.m_eventCount && fifo->m_wrapBoundary == before.m_wrapBoundary;
}

// An index that a target lacks reads as 0, and a wrap boundary as the index.
Fifo readTargetFifo(const RegistryKey& key)
{
    Fifo fifo;
    fifo.m_currentFifoIndex = key.number("CurrentFifoIndex").value_or(0);
    fifo.m_wrapBoundary = key.number("WrapBoundary").value_or(fifo.m_currentFifoIndex);
    fifo.m_eventCount = key.number("EventCount").value_or(kInvalidLogValue);
    return fifo;
}

void pollRemoteTargets(const CissLog& log, const RegistryKey& hostKey, Controller* host, Changes* changes)
{
    forEachRemoteTarget(log, hostKey, [&](const std::string& name, const RegistryKey& key) {
        const Fifo now = readTargetFifo(key);
        if (now.m_eventCount == kInvalidLogValue)
            return; // Taken for a count that fell, it would have the next poll deliver old events again.
        Fifo& known = host->m_remoteTargets.try_emplace(name, now).first->second;
        if (now.m_eventCount >= known.m_eventCount) {
            if (!now.isIndexInRing())
                return; // The next poll looks for the same events again.
            const auto logSlot = [&] { CV_LOG(name, ":   Subdevice has generated a FW event"); };
            walkFifo(key, known, now, makeScsiPortName(host->m_scsiPort), logSlot, changes);
        }
        known = now;
    });
}

Controllers pollCissFwEvents(const CissLog& log, const Controllers& previous, Changes* changes)
{
    Controllers hosts;
    forEachCissHost(log, [&](const std::string& name, const RegistryKey& key) {
        Controller& host = hosts[name] = lastSeen(previous, name);
        const Fifo before = host.m_fifo;
        const auto logSlot = [&] { CV_LOG(name, ":   Host device has generated a FW event"); };
        // The events of its targets wait for a poll in which the host has none.
        if (advance(&host, key))
            walkFifo(key, before, host.m_fifo, makeScsiPortName(host.m_scsiPort), logSlot, changes);
        else
            pollRemoteTargets(log, key, &host, changes);
    });
    return hosts;
}

Controllers pollFcFwEvents(const Controllers& previous, Changes* changes)
{
    Controllers adapters;
    forEachFcAdapter([&](const std::string& name, const RegistryKey& key) {
        Controller& adapter = adapters[name] = lastSeen(previous, name);
        const Fifo before = adapter.m_fifo;
        const auto logSlot = [] { CV_LOG_PLAIN("   Host device has generated a FC FW event"); };
        if (advance(&adapter, key))
            walkFifo(key, before, adapter.m_fifo, fcDeviceText(key), logSlot, changes);
    });
    return adapters;
}

} // namespace

CORVANE_STATUS FirmwareEventReporter::reportChanges(const CountedPtr<MemoryManaged>& previous,
                                                    CountedPtr<MemoryManaged>* next, Changes* changes)
{
    const auto* snapshot = dynamic_cast<const OsFwEventContext*>(previous.get());
    const OsFwEventContext nothing;
    const OsFwEventContext& before = snapshot ? *snapshot : nothing;

    auto now = std::make_unique<OsFwEventContext>();
    for (size_t i = 0; i < kCissLogs.size(); ++i) {
        if (snapshot)
            CV_LOG_PLAIN("Polling for CISS FW events");
        now->m_cissHosts[i] = pollCissFwEvents(kCissLogs[i], before.m_cissHosts[i], changes);
    }
    now->m_fcControllers = pollFcFwEvents(before.m_fcControllers, changes);
    *next = CountedPtr<MemoryManaged>(now.release());
    return kCVSInfoNoErr;
}

} // namespace OperatingSystem
