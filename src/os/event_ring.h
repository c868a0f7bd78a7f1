#pragma once

#include <cstdint>

namespace OperatingSystem {

// What a driver writes for a number it does not have, and what a ring holds before its first reading.
constexpr uint32_t kInvalidLogValue = 0xFFFFFFFF;

// Where a reader stands in a driver's ring of firmware events, one registry value to a slot.
//
// For each event the driver writes its slot, and then the ring's index and its event count, one after the other and
// in either order. So a reading can find one of the two numbers moved and not the other, and the reader keeps its
// own place: the slot where the next undelivered event goes, and the count up to which events were delivered. The
// slots that both numbers vouch for are delivered, and the rest wait for the reading that completes them. On a ring
// of one or two slots the numbers cannot tell which of them moved, and it is read as they stand, so there an event
// may come twice or out of order, and on two slots also be lost.
//
// A reading taken as it stands, the first above all, may itself fall between the two writes, and leave the kept
// count one off, which no later reading of a driver that keeps to one order shows. Of a driver that writes its count
// first, each later event then waits for the next one; and whenever the driver gets a whole ring ahead of the
// reader, an event may be lost, and unless the driver always writes its index first, one may also come twice or out
// of order. Only a driver that writes its numbers in either order can tear a later reading the other way, and on a
// ring of five slots or more that mends the count; on a smaller ring, such a driver may make the reader lose an event.
class EventRing {
public:
    // The numbers of one reading.
    struct Reading {
        uint32_t m_currentFifoIndex = kInvalidLogValue; // the slot the writer fills next
        uint32_t m_eventCount = kInvalidLogValue;       // only grows
        uint32_t m_wrapBoundary = kInvalidLogValue;     // the number of slots

        bool isValid() const
        {
            return m_currentFifoIndex != kInvalidLogValue && m_eventCount != kInvalidLogValue &&
                   m_wrapBoundary != kInvalidLogValue;
        }
        bool isIndexInRing() const { return m_currentFifoIndex < m_wrapBoundary && m_wrapBoundary != kInvalidLogValue; }
        bool operator==(const Reading&) const = default;
    };

    // The slots to read, oldest first: `m_count` of them from `m_first` on, which counts on past the end of the ring
    // of `m_ringSize` slots.
    struct Walk {
        uint64_t m_first = 0;
        uint64_t m_count = 0;
        uint32_t m_ringSize = 0;
    };

    const Reading& lastReading() const { return m_lastReading; }

    // Takes a reading as it stands, and delivers nothing: the next walk starts where it says.
    void restart(const Reading& now);

    // Takes the next reading, and returns the slots to deliver. A reading whose count is below what was delivered
    // restarts the ring. One whose index is outside its ring is not taken, so the next looks for the same events.
    Walk follow(const Reading& now);

private:
    // The ring read as its two numbers say, without regard for where a reading fell: for rings too small to tell
    // which number moved, and for readings that fit no sequence of the writer's.
    Walk followAsTheyStand(const Reading& now);

    Reading m_lastReading;
    uint32_t m_nextSlot = kInvalidLogValue;
    uint32_t m_deliveredCount = kInvalidLogValue;
};

} // namespace OperatingSystem
