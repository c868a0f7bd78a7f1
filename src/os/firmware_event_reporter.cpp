#include "os/firmware_event_reporter.h"

#include "base/log.h"
#include "base/text.h"
#include "os/event_logs.h"
#include "os/event_ring.h"
#include "os/steady_reading.h"
#include "os/windows_port.h"

#include <array>
#include <functional>
#include <map>
#include <memory>

namespace OperatingSystem {
namespace {

using Changes = std::list<ChangeReporter::FwEventChange>;
using DeviceText = std::function<std::string()>;
using SlotLogger = std::function<void()>;
using Number = RingReads::Number;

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

// Reads a ring in a controller's key steadily, with `takeNumbers` saying what its numbers make of it, and
// `readAlongside` reading what else each reading needs.
std::optional<SteadyReading> readRing(const RegistryKey& key, EventRing* ring,
                                      const RingReads::TakeNumbers& takeNumbers,
                                      const std::function<void()>& readAlongside = {})
{
    const RingReads reads{
        .m_readCount = [&] { return key.number("EventCount"); },
        .m_readIndex = [&] { return key.number("CurrentFifoIndex"); },
        .m_readWrapBoundary = [&] { return key.number("WrapBoundary"); },
        .m_readAlongside = readAlongside,
        .m_takeNumbers = takeNumbers,
        .m_readSlot =
            [&](uint32_t slot, ChangeReporter::FwEventChange* event) {
                const std::string name = formatText("EventDataBuffer%02d", static_cast<int>(slot));
                const std::optional<uint32_t> length = key.read(name.c_str(), event->m_data);
                event->m_length = length.value_or(0);
                return length.has_value();
            },
    };
    return readSteadily(reads, ring);
}

// Logs each slot of a reading's walk, readable or not, and hands on the events of those that could be read.
void deliver(SteadyReading reading, const DeviceText& device, const SlotLogger& logSlot, Changes* changes)
{
    for (uint64_t slot = 0; slot < reading.m_walk.m_count; ++slot)
        logSlot();
    if (reading.m_events.empty())
        return;
    const std::string text = device();
    for (ChangeReporter::FwEventChange& event : reading.m_events)
        event.m_device = text;
    changes->splice(changes->end(), reading.m_events);
}

bool isValidPort(const Number& port)
{
    return port && *port != kInvalidLogValue;
}

// Takes over the controller's numbers, and delivers the slots they tell of. True when they tell of new events from
// the ring's place, which a controller seen for the first time does not have, or when they kept moving while they
// were read, and were left for the next poll. A port that is not had leaves the ring where it was, as a number that is
// not had does, and the controller keeps the last port that it had.
bool advance(Controller* controller, const RegistryKey& key, const DeviceText& device, const SlotLogger& logSlot,
             Changes* changes)
{
    const EventRing::Reading before = controller->m_ring.lastReading();
    // Every reading sets both afresh, so once the poll is done they are those of its last reading, the one it took.
    Number port;
    bool hasNewEvents = false;
    const auto readAlongside = [&] {
        port = key.number("ScsiPortNumber");
        hasNewEvents = false;
    };
    const auto takeNumbers = [&](const EventRing::Reading& now, EventRing* ring) {
        // Followed even when the count stands still, since events that the last reading held back may be due.
        const EventRing::Outcome outcome = ring->take(now, EventRing::NewSize::startsOver, isValidPort(port));
        hasNewEvents = outcome.m_taken == EventRing::Taken::followed && now.m_eventCount > before.m_eventCount;
        return outcome.m_walk;
    };
    std::optional<SteadyReading> reading = readRing(key, &controller->m_ring, takeNumbers, readAlongside);
    if (!reading)
        return true;
    if (isValidPort(port))
        controller->m_scsiPort = *port;
    deliver(std::move(*reading), device, logSlot, changes);
    return hasNewEvents;
}

void pollRemoteTargets(const CissLog& log, const RegistryKey& hostKey, Controller* host, Changes* changes)
{
    forEachRemoteTarget(log, hostKey, [&](const std::string& name, const RegistryKey& key) {
        // A ring without a place reads as a new one does, so that an external array first seen outside its ring has
        // its baseline in the first reading that finds it inside.
        const auto found = host->m_remoteTargets.find(name);
        EventRing ring = found == host->m_remoteTargets.end() ? EventRing() : found->second;
        const auto takeNumbers = [](const EventRing::Reading& now, EventRing* followed) {
            return followed->take(now, EventRing::NewSize::isReadAsItStands).m_walk;
        };
        std::optional<SteadyReading> reading = readRing(key, &ring, takeNumbers);
        if (!reading)
            return;
        host->m_remoteTargets.insert_or_assign(name, ring);
        const auto device = [&] { return makeScsiPortName(host->m_scsiPort); };
        const auto logSlot = [&] { CV_LOG(name, ":   Subdevice has generated a FW event"); };
        deliver(std::move(*reading), device, logSlot, changes);
    });
}

Controllers pollCissFwEvents(const CissLog& log, const Controllers& previous, Changes* changes)
{
    Controllers hosts;
    forEachCissHost(log, [&](const std::string& name, const RegistryKey& key) {
        Controller& host = hosts[name] = lastSeen(previous, name);
        const auto device = [&] { return makeScsiPortName(host.m_scsiPort); };
        const auto logSlot = [&] { CV_LOG(name, ":   Host device has generated a FW event"); };
        // The events of its targets wait for a poll in which the host has none, and for one in which its numbers
        // stood still.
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
        const auto device = [&] { return fcDeviceText(adapter.m_scsiPort, key); };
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
