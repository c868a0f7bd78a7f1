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
using DeviceText = std::function<std::string()>;
using SlotLogger = std::function<void()>;

// Far more slots than a real ring has. A damaged log can claim billions, which would hold the event lock for hours
// and fill the disk with log lines, so only the newest are read.
constexpr uint64_t kLongestWalk = 0x10000;

// How far the writer of a ring has come.
struct Fifo {
    uint32_t m_currentFifoIndex = kInvalidLogValue; // the slot it fills next
    uint32_t m_eventCount = kInvalidLogValue;
    uint32_t m_wrapBoundary = kInvalidLogValue; // the number of slots
    // The last reading fell between the writer's two writes, of its index and of its count. These are then not the
    // numbers read but the last point on which both agreed.
    bool m_isHeldBack = false;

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

// The slots filled between two readings, oldest first, and where the next reading starts.
struct Walk {
    uint64_t m_first = 0; // counts on past the end of the ring
    uint64_t m_count = 0;
    Fifo m_next;
};

// The new index must be in the ring, and the count must not have fallen.
//
// A driver writes its index and its count one after the other, so a reading can find one moved and not the other.
// Then only the slots that both vouch for are read, and the reading is held back to where they end, so that the next
// one finds the rest. That next one is not held back again but taken as it stands. So a driver whose numbers never
// agree is read as they say, and a host whose count runs ahead of its index does not seem to have new events for
// ever, which would keep its external arrays from being read.
Walk planWalk(const Fifo& from, const Fifo& to)
{
    const uint64_t ringSize = to.m_wrapBoundary;
    const uint64_t added = to.m_eventCount - from.m_eventCount;
    Walk walk{.m_first = from.m_currentFifoIndex, .m_count = std::min(added, ringSize), .m_next = to};
    walk.m_next.m_isHeldBack = false;
    // The writer has lapped the old position, or it is no position.
    if (walk.m_count == ringSize || walk.m_first >= ringSize) {
        walk.m_first = to.m_currentFifoIndex + ringSize - walk.m_count;
        return walk;
    }
    const uint64_t moved = (to.m_currentFifoIndex + ringSize - walk.m_first) % ringSize;
    walk.m_count = std::min(walk.m_count, moved);
    if (moved != added && from.m_wrapBoundary == to.m_wrapBoundary && !from.m_isHeldBack) {
        walk.m_next = from;
        walk.m_next.m_currentFifoIndex = static_cast<uint32_t>((walk.m_first + walk.m_count) % ringSize);
        walk.m_next.m_eventCount += static_cast<uint32_t>(walk.m_count);
        walk.m_next.m_isHeldBack = true;
    }
    return walk;
}

// Reads the slots filled between two readings, and returns where the next reading starts. The event count must not
// have fallen.
Fifo walkFifo(const RegistryKey& key, const Fifo& from, const Fifo& to, const DeviceText& device,
              const SlotLogger& logSlot, Changes* changes)
{
    if (!to.isIndexInRing())
        return to;
    const Walk walk = planWalk(from, to);
    const std::string text = walk.m_count > 0 ? device() : std::string();
    const uint64_t end = walk.m_first + walk.m_count;
    for (uint64_t slot = end - std::min(walk.m_count, kLongestWalk); slot < end; ++slot) {
        logSlot();
        const std::string name = formatText("EventDataBuffer%02d", static_cast<int>(slot % to.m_wrapBoundary));
        ChangeReporter::FwEventChange change{.m_device = text};
        if (const auto length = key.read(name.c_str(), change.m_data)) {
            change.m_length = *length;
            changes->push_back(std::move(change));
        }
    }
    return walk.m_next;
}

// Takes over those of a controller's numbers that can be read, and reads the slots they tell of. True when they are
// all valid and tell of new events, which they never do for a controller seen for the first time.
bool advance(Controller* controller, const RegistryKey& key, const DeviceText& device, const SlotLogger& logSlot,
             Changes* changes)
{
    Fifo* const fifo = &controller->m_fifo;
    const Fifo before = *fifo;
    fifo->m_isHeldBack = false;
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
    if (!isValid || fifo->m_eventCount < before.m_eventCount || fifo->m_wrapBoundary != before.m_wrapBoundary)
        return false;
    // Walked even when the count stands still, since an index that moved alone may be the first of two writes.
    const bool hasNew = fifo->m_eventCount > before.m_eventCount;
    *fifo = walkFifo(key, before, *fifo, device, logSlot, changes);
    return hasNew;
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
        if (now.m_eventCount < known.m_eventCount) {
            known = now;
            return;
        }
        if (!now.isIndexInRing())
            return; // The next poll looks for the same events again.
        const auto device = [&] { return makeScsiPortName(host->m_scsiPort); };
        const auto logSlot = [&] { CV_LOG(name, ":   Subdevice has generated a FW event"); };
        known = walkFifo(key, known, now, device, logSlot, changes);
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
