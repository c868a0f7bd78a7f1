#include "os/event_ring.h"

#include "base/assertion.h"

#include <algorithm>
#include <optional>

namespace OperatingSystem {
namespace {

// Below this many slots, a move of the index by one more or one fewer than the count cannot be told from no move.
constexpr uint64_t kLeastTellingRing = 3;

// From this many slots on, a move by two more or two fewer can be told apart too. Such a move means that the
// delivered count is one off, which a first reading that fell between the two writes leaves behind.
constexpr uint64_t kLeastMendingRing = 5;

// The first of the offsets given for which `counted + offset` can be the number of slots that the index passed: it is
// congruent to the index's move, and not below 0.
std::optional<int64_t> fittingOffset(uint64_t counted, uint64_t moved, uint64_t ringSize,
                                     std::initializer_list<int64_t> offsets)
{
    for (const int64_t offset : offsets) {
        const uint64_t meant = counted + static_cast<uint64_t>(offset);
        if ((offset >= 0 || counted >= static_cast<uint64_t>(-offset)) && meant % ringSize == moved)
            return offset;
    }
    return std::nullopt;
}

} // namespace

EventRing::Outcome EventRing::take(const Reading& now, NewSize newSize, bool isUsable)
{
    // A count of 0xFFFFFFFF is one that the driver does not have, and never falls. A count is noted whatever the
    // reading does, so that a start-over is seen though it fell only below a count that came with a reading kept.
    const bool hasFallen = now.m_eventCount < m_lastCountRead;
    if (now.m_eventCount != kInvalidLogValue)
        m_lastCountRead = now.m_eventCount;
    if (!hasPlace() || hasFallen) {
        restart(now);
        return {.m_taken = Taken::startedOver};
    }
    if (!isUsable || !now.givesAPlace())
        return {};
    if (now.m_wrapBoundary == m_lastReading.m_wrapBoundary)
        return {.m_taken = Taken::followed, .m_walk = follow(now)};
    if (newSize == NewSize::isReadAsItStands)
        return {.m_taken = Taken::followed, .m_walk = followAsTheyStand(now)};
    restart(now);
    return {.m_taken = Taken::startedOver};
}

void EventRing::restart(const Reading& now)
{
    m_lastReading = now;
    m_nextSlot = now.givesAPlace() ? now.m_currentFifoIndex : kInvalidLogValue;
    m_deliveredCount = now.m_eventCount;
}

EventRing::Walk EventRing::follow(const Reading& now)
{
    const uint64_t ringSize = now.m_wrapBoundary;
    // The place lies in the last reading's ring, of this size, and the delivered count is never above the count of
    // that reading, nor that above any count read since which did not start the ring over.
    CV_ASSERT(m_nextSlot < ringSize && m_deliveredCount <= now.m_eventCount);
    if (ringSize < kLeastTellingRing)
        return followAsTheyStand(now);

    // How many events the count vouches for, and how far the index moved; the two writes of one event are at most
    // one apart, so the index means one event more, as many, or one fewer.
    uint64_t counted = now.m_eventCount - m_deliveredCount;
    const uint64_t moved = (now.m_currentFifoIndex + ringSize - m_nextSlot) % ringSize;
    std::optional<int64_t> offset = fittingOffset(counted, moved, ringSize, {-1, 0, 1});
    if (!offset && ringSize >= kLeastMendingRing) {
        const std::optional<int64_t> twoOff = fittingOffset(counted, moved, ringSize, {-2, 2});
        if (twoOff && (*twoOff < 0 || m_deliveredCount > 0)) {
            if (*twoOff < 0)
                ++m_deliveredCount;
            else
                --m_deliveredCount;
            counted = now.m_eventCount - m_deliveredCount;
            offset = *twoOff / 2;
        }
    }
    if (!offset)
        return followAsTheyStand(now);
    const uint64_t indexed = counted + static_cast<uint64_t>(*offset);

    // Only events that both numbers vouch for are delivered. The newest slot written is that of the event on which
    // they disagree; where they agree, it may already be the next one's, which the writer fills before it moves
    // either number. An event is still in its slot unless a newer one has come round to it.
    const uint64_t delivered = std::min(counted, indexed);
    const uint64_t newest = counted == indexed ? counted + 1 : std::max(counted, indexed);
    const uint64_t oldestLeft = newest > ringSize ? newest - ringSize + 1 : 1;
    const Walk walk{.m_first = m_nextSlot + oldestLeft - 1,
                    .m_count = delivered >= oldestLeft ? delivered - oldestLeft + 1 : 0,
                    .m_ringSize = now.m_wrapBoundary};
    m_lastReading = now;
    m_nextSlot = static_cast<uint32_t>((m_nextSlot + delivered) % ringSize);
    m_deliveredCount += static_cast<uint32_t>(delivered);
    return walk;
}

EventRing::Walk EventRing::followAsTheyStand(const Reading& now)
{
    const uint64_t ringSize = now.m_wrapBoundary;
    const uint32_t added = now.m_eventCount - m_deliveredCount;
    Walk walk{.m_first = m_nextSlot, .m_count = std::min<uint64_t>(added, ringSize), .m_ringSize = now.m_wrapBoundary};
    // The writer has lapped the place, or the place lies outside a ring that shrank. A lap leaves out the slot at the
    // index, which the writer fills before it moves either number, but on a ring so small that it would leave out half
    // of it or all.
    if (walk.m_count == ringSize || walk.m_first >= ringSize) {
        if (ringSize >= kLeastTellingRing)
            walk.m_count = std::min(walk.m_count, ringSize - 1);
        walk.m_first = now.m_currentFifoIndex + ringSize - walk.m_count;
    } else {
        walk.m_count = std::min(walk.m_count, (now.m_currentFifoIndex + ringSize - walk.m_first) % ringSize);
    }
    restart(now);
    return walk;
}

} // namespace OperatingSystem
