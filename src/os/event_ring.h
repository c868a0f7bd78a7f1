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
// may come twice or out of order, or be lost. A slot that cannot be read is passed over, and its event is lost,
// though its line is logged.
//
// A ring has no place until a reading gives it one, with all three numbers had and its index inside the ring, and
// that reading delivers nothing. A reading that falls short of that, or that its owner cannot use, leaves the ring
// where it was, and a later one takes up from there. A count below that of the last reading taken starts the ring over
// at the reading's place, or with none, if the reading gives none. A start-over shows only there, or for a controller
// in a ring of another size: one that leaves the numbers as they were, or has the count back where it was or higher by
// the next reading taken, is read as if the driver had gone on.
//
// A reading that gives a ring its place may itself fall between the two writes, and leave the kept count one off,
// which no later reading of a driver that keeps to one order shows. Of a driver that writes its count first, each
// later event then waits for the next one; and whenever the driver gets a whole ring ahead of the reader, an event may
// be lost, and unless the driver always writes its index first, one may also come twice or out of order. Only a
// driver that writes its numbers in either order can tear a later reading the other way, and on a ring of five slots
// or more that mends the count; on three or four slots, such a driver may make the reader lose an event, and on
// three, also deliver one after a newer one, even one from before the ring's place.
class EventRing {
public:
    // The numbers of one reading.
    struct Reading {
        uint32_t m_currentFifoIndex = kInvalidLogValue; // the slot the writer fills next
        uint32_t m_eventCount = kInvalidLogValue;       // only grows
        uint32_t m_wrapBoundary = kInvalidLogValue;     // the number of slots

        // All three numbers are had, and the index lies inside the ring.
        bool givesAPlace() const
        {
            return m_eventCount != kInvalidLogValue && m_wrapBoundary != kInvalidLogValue &&
                   m_currentFifoIndex < m_wrapBoundary;
        }
        bool operator==(const Reading&) const = default;
    };

    // The slots to read, oldest first: `m_count` of them from `m_first` on, which counts on past the end of the ring
    // of `m_ringSize` slots.
    struct Walk {
        uint64_t m_first = 0;
        uint64_t m_count = 0;
        uint32_t m_ringSize = 0;
    };

    // How a ring of another size than at its last reading is taken: a controller's starts over, and an external
    // array's is read as its numbers stand.
    enum class NewSize : uint8_t { startsOver, isReadAsItStands };

    // What a reading did with the ring.
    enum class Taken : uint8_t {
        kept,        // nothing: the ring is where it was
        startedOver, // took the reading as it stands, and delivers nothing
        followed,    // went on from its place
    };

    struct Outcome {
        Taken m_taken = Taken::kept;
        Walk m_walk;
    };

    // The reading that the ring last started over at or followed.
    const Reading& lastReading() const { return m_lastReading; }
    bool hasPlace() const { return m_nextSlot != kInvalidLogValue; }

    // Whether the two stand at one place, whatever counts they have read since.
    bool isAtTheSamePlaceAs(const EventRing& other) const
    {
        return m_lastReading == other.m_lastReading && m_nextSlot == other.m_nextSlot &&
               m_deliveredCount == other.m_deliveredCount;
    }

    // Takes the next reading, and returns the slots to deliver. A number that could not be read is 0xFFFFFFFF, as one
    // that the driver does not have. `isUsable` is false when the ring's owner lacks something else that a walk
    // needs; a reading that it cannot use only starts the ring over, as any other does, when its count fell below
    // the last count read or the ring has no place.
    Outcome take(const Reading& now, NewSize newSize, bool isUsable = true);

private:
    void restart(const Reading& now);

    // From the place, in a ring of the size it had.
    Walk follow(const Reading& now);

    // The ring read as its two numbers say, without regard for where a reading fell: for rings too small to tell
    // which number moved, for readings that fit no sequence of the writer's, and for an external array's ring of
    // another size.
    Walk followAsTheyStand(const Reading& now);

    Reading m_lastReading;
    uint32_t m_nextSlot = kInvalidLogValue; // none, while the ring has no place
    uint32_t m_deliveredCount = kInvalidLogValue;
    uint32_t m_lastCountRead = kInvalidLogValue; // by any reading, kept or not
};

} // namespace OperatingSystem
