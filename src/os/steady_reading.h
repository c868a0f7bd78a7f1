#pragma once

#include "os/change_reporter.h"
#include "os/event_ring.h"

#include <cstdint>
#include <functional>
#include <list>
#include <optional>

namespace OperatingSystem {

// The reads that a poll makes of one ring, each of one registry value. The driver may write between any two of them.
struct RingReads {
    using Number = std::optional<uint32_t>;
    // Makes of a reading's numbers what the poll takes: `ring` is a copy of the ring as the poll found it, to take the
    // reading. A number that could not be read comes as 0xFFFFFFFF, which a driver writes for one it does not have.
    // Gives the slots to read.
    using TakeNumbers = std::function<EventRing::Walk(const EventRing::Reading& now, EventRing* ring)>;

    std::function<Number()> m_readCount;
    std::function<Number()> m_readIndex;
    std::function<Number()> m_readWrapBoundary;
    // Reads, in every reading and just after its numbers, what else the poll needs of it. May be empty.
    std::function<void()> m_readAlongside;
    TakeNumbers m_takeNumbers;
    // Reads the slot at this place in the ring into `event`. False when it cannot be read.
    std::function<bool(uint32_t slot, ChangeReporter::FwEventChange* event)> m_readSlot;
};

// What a reading of a ring delivers: the slots it walked, and the events of those that could be read, oldest first.
struct SteadyReading {
    EventRing::Walk m_walk;
    std::list<ChangeReporter::FwEventChange> m_events;
};

// How often a poll reads a ring whose numbers keep moving, the first reading and three more, before it leaves the
// ring for the next poll.
constexpr int kMostReadingsOfARing = 4;

// Far more slots than a real ring has. A damaged log can claim billions, which would hold the event lock for hours
// and fill the disk with log lines, so only the newest are read.
constexpr uint64_t kLongestWalk = 0x10000;

// Reads the count, the index and the rest of the numbers, then the slots they give, and then the index and the count
// again, and takes the reading only when both read as they did before. For each event a driver writes its slot and
// then its index and its count, so while the count stands still it can write at most the index of the event last
// counted, the next event's slot and that event's index. On a ring of three slots or more, an index that reads the
// same on both sides of the slots puts those writes of the index outside the slots' reads. So the numbers and the
// slots are as they stood when the index was first read, but for the next event's slot, which lies at the index and
// which a ring whose numbers agree does not deliver. A ring of one or two slots is read as its numbers stand.
//
// A number that could not be read, neither time, counts as standing still, and the ring takes it as one that the
// driver does not have: a reading that lacks any of the three numbers reads no slot, and leaves `ring` where it was,
// but for a count that fell. Followed from numbers half old and half new, the ring would lose its place for good.
//
// Then `ring` takes the reading, and its slots are returned. When the numbers moved in every reading, nothing is
// returned, and `ring` is left as it was for the next poll.
std::optional<SteadyReading> readSteadily(const RingReads& reads, EventRing* ring);

} // namespace OperatingSystem
