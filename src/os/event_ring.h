#pragma once

#include <cstdint>

namespace OperatingSystem {

// What a driver writes for a number it does not have. A number that cannot be read starts as this too.
constexpr uint32_t kInvalidLogValue = 0xFFFFFFFF;

// Where a reader stands in a driver's ring of firmware events, one registry value to a slot.
//
// For each event the driver writes its slot, and then the ring's index and its event count, one after the other and
// in either order. So a reading can find one of the two numbers moved and not the other, and the reader keeps its
// own place: the slot where the next undelivered event goes, and the count up to which events were delivered. The
// slots that both numbers vouch for are delivered, and the rest wait for the reading that completes them.
//
// A reading taken as it stands, the first above all, may itself fall between the two writes, and leave the kept
// count one off. On a ring of five slots or more, a later reading torn the other way shows that, and the count is
// mended then. A driver that always writes its count first tears no reading the other way, so after a first reading
// between its count and its index, each later event waits for the next one, for as long as the reader follows the
// ring.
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
