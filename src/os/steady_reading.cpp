#include "os/steady_reading.h"

#include "base/assertion.h"

namespace OperatingSystem {

std::optional<SteadyReading> readSteadily(const RingReads& reads, EventRing* ring)
{
    for (int reading = 0; reading < kMostReadingsOfARing; ++reading) {
        const RingReads::Number count = reads.m_readCount();
        const RingReads::Number index = reads.m_readIndex();
        EventRing followed = *ring;
        SteadyReading taken{.m_walk = reads.m_takeNumbers(count, index, &followed)};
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
