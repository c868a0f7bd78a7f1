#include "os/firmware_event_reporter.h"

#include "base/log.h"
#include "base/text.h"
#include "os/event_logs.h"
#include "os/event_ring.h"
#include "os/windows_port.h"

#include <algorithm>
#include <map>
#include <memory>

namespace OperatingSystem {
namespace {

using Changes = std::list<ChangeReporter::FwEventChange>;
using DeviceText = std::function<std::string()>;
using SlotLogger = std::function<void()>;

// Far more slots than a real ring has. A damaged log can claim billions, which would hold the event lock for hours
// and fill the disk with log lines, so only the newest are read.
constexpr uint64_t kLongestWalk = 0x10000;

struct Controller {
    uint32_t m_scsiPort = kInvalidLogValue;
    EventRing m_ring;
    std::map<std::string, EventRing> m_remoteTargets;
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

// Reads the slots of a walk, oldest first.
void readSlots(const RegistryKey& key, const EventRing::Walk& walk, uint32_t ringSize, const DeviceText& device,
               const SlotLogger& logSlot, Changes* changes)
{
    const std::string text = walk.m_count > 0 ? device() : std::string();
    const uint64_t end = walk.m_first + walk.m_count;
    for (uint64_t slot = end - std::min(walk.m_count, kLongestWalk); slot < end; ++slot) {
        logSlot();
        const std::string name = formatText("EventDataBuffer%02d", static_cast<int>(slot % ringSize));
        ChangeReporter::FwEventChange change{.m_device = text};
        if (const auto length = key.read(name.c_str(), change.m_data)) {
            change.m_length = *length;
            changes->push_back(std::move(change));
        }
    }
}

// Takes over those of a controller's numbers that can be read, and reads the slots they tell of. True when they are
// all valid and tell of new events, which they never do for a controller seen for the first time.
bool advance(Controller* controller, const RegistryKey& key, const DeviceText& device, const SlotLogger& logSlot,
             Changes* changes)
{
    const EventRing::Reading before = controller->m_ring.lastReading();
    EventRing::Reading now = before;
    bool isValid = true;
    const auto take = [&](const char* name, uint32_t* field) {
        const auto value = key.number(name);
        *field = value.value_or(*field);
        isValid = isValid && value && *value != kInvalidLogValue;
    };
    take("ScsiPortNumber", &controller->m_scsiPort);
    take("CurrentFifoIndex", &now.m_currentFifoIndex);
    take("EventCount", &now.m_eventCount);
    take("WrapBoundary", &now.m_wrapBoundary);
    const bool isComparable =
        isValid && now.m_eventCount >= before.m_eventCount && now.m_wrapBoundary == before.m_wrapBoundary;
    // Followed even when the count stands still, since events that the last reading held back may be due.
    if (isComparable && now.isIndexInRing())
        readSlots(key, controller->m_ring.follow(now), now.m_wrapBoundary, device, logSlot, changes);
    else
        controller->m_ring.restart(now);
    return isComparable && now.m_eventCount > before.m_eventCount;
}

// An index that a target lacks reads as 0, and a wrap boundary as the index.
EventRing::Reading readTargetRing(const RegistryKey& key)
{
    EventRing::Reading reading;
    reading.m_currentFifoIndex = key.number("CurrentFifoIndex").value_or(0);
    reading.m_wrapBoundary = key.number("WrapBoundary").value_or(reading.m_currentFifoIndex);
    reading.m_eventCount = key.number("EventCount").value_or(kInvalidLogValue);
    return reading;
}

void pollRemoteTargets(const CissLog& log, const RegistryKey& hostKey, Controller* host, Changes* changes)
{
    forEachRemoteTarget(log, hostKey, [&](const std::string& name, const RegistryKey& key) {
        const EventRing::Reading now = readTargetRing(key);
        if (now.m_eventCount == kInvalidLogValue)
            return; // Taken for a count that fell, it would have the next poll deliver old events again.
        const auto [target, isNew] = host->m_remoteTargets.try_emplace(name);
        if (isNew) {
            target->second.restart(now);
            return;
        }
        const auto device = [&] { return makeScsiPortName(host->m_scsiPort); };
        const auto logSlot = [&] { CV_LOG(name, ":   Subdevice has generated a FW event"); };
        readSlots(key, target->second.follow(now), now.m_wrapBoundary, device, logSlot, changes);
    });
}

Controllers pollCissFwEvents(const CissLog& log, const Controllers& previous, Changes* changes)
{
    Controllers hosts;
    forEachCissHost(log, [&](const std::string& name, const RegistryKey& key) {
        Controller& host = hosts[name] = lastSeen(previous, name);
        const auto device = [&] { return makeScsiPortName(host.m_scsiPort); };
        const auto logSlot = [&] { CV_LOG(name, ":   Host device has generated a FW event"); };
        // The events of its targets wait for a poll in which the host has none.
        if (!advance(&host, key, device, logSlot, changes))
            pollRemoteTargets(log, key, &host, changes);
    });
    return hosts;
}

Controllers pollFcFwEvents(const Controllers& previous, Changes* changes)
{
    Controllers adapters;
    forEachFcAdapter([&](const std::string& name, const RegistryKey& key) {
        Controller& adapter = adapters[name] = lastSeen(previous, name);
        const auto device = [&] { return fcDeviceText(key); };
        const auto logSlot = [] { CV_LOG_PLAIN("   Host device has generated a FC FW event"); };
        advance(&adapter, key, device, logSlot, changes);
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
