#include "os/steady_reading.h"

#include "base/assertion.h"

namespace OperatingSystem {
namespace {

// Takes a reading, and reads the slots it gives.
SteadyReading takeReading(const RingReads& reads, const EventRing::Reading& now, EventRing* ring)
{
    SteadyReading taken{.m_walk = reads.m_takeNumbers(now, ring)};
    CV_ASSERT(taken.m_walk.m_count == 0 || taken.m_walk.m_ringSize > 0);
    if (taken.m_walk.m_count > kLongestWalk) {
        taken.m_walk.m_first += taken.m_walk.m_count - kLongestWalk;
        taken.m_walk.m_count = kLongestWalk;
    }
    for (uint64_t slot = taken.m_walk.m_first; slot < taken.m_walk.m_first + taken.m_walk.m_count; ++slot) {
        ChangeReporter::FwEventChange event{};
        if (reads.m_readSlot(static_cast<uint32_t>(slot % taken.m_walk.m_ringSize), &event))
            taken.m_events.push_back(std::move(event));
    }
    return taken;
}

} // namespace

std::optional<SteadyReading> readSteadily(const RingReads& reads, EventRing* ring)
{
    for (int reading = 0; reading < kMostReadingsOfARing; ++reading) {
        const RingReads::Number count = reads.m_readCount();
        const RingReads::Number index = reads.m_readIndex();
        const RingReads::Number wrapBoundary = reads.m_readWrapBoundary();
        if (reads.m_readAlongside)
            reads.m_readAlongside();
        EventRing followed = *ring;
        const EventRing::Reading now{.m_currentFifoIndex = index.value_or(kInvalidLogValue),
                                     .m_eventCount = count.value_or(kInvalidLogValue),
                                     .m_wrapBoundary = wrapBoundary.value_or(kInvalidLogValue)};
        SteadyReading taken = takeReading(reads, now, &followed);
        // Two failed reads of a number compare equal here, and so count as standing still.
        const RingReads::Number indexAfter = reads.m_readIndex();
        const RingReads::Number countAfter = reads.m_readCount();
        if (indexAfter == index && countAfter == count) {
            *ring = followed;
            return taken;
        }
    }
    return std::nullopt;
}

} // namespace OperatingSystem
