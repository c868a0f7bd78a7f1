// The reading of a driver's ring of firmware events, against every way that a small writer and its reader can go.

#include "os/event_ring.h"
#include "os/steady_reading.h"

#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using OperatingSystem::EventRing;
using OperatingSystem::RingReads;
using OperatingSystem::SteadyReading;

constexpr uint32_t kLargestRing = 6;
constexpr uint32_t kLargestScriptedRing = 16;
constexpr uint32_t kMostEvents = 31; // of a course that a test writes out
constexpr uint32_t kFirstCount = 10;

// What a course did, written down for a course that a test writes out, or runs again to show how it failed.
class Trace {
public:
    explicit Trace(bool isKept) : m_isKept(isKept) {}

    void add(const char* what, std::optional<uint32_t> number = std::nullopt)
    {
        if (m_isKept)
            m_text += std::string(" ") + what + (number ? std::to_string(*number) : "");
    }

    const std::string& text() const { return m_text; }

private:
    bool m_isKept;
    std::string m_text;
};

// In which order a driver writes the two numbers of an event: always the same one, or either, event by event.
enum class Order : uint8_t { either, countFirst, indexFirst };

// Where a driver that starts over puts its index while it is outside the ring.
constexpr uint32_t kIndexOutside = 1000;

// A driver that writes events into a ring from slot 0 on. For each event it writes the slot, and then the ring's
// index and its count, in its order. Events are numbered from 1, and a slot that no event filled holds 0.
//
// It may start over once, on a count below one that the reader has read: its count stands there, and its index lies
// outside the ring, until it comes back inside, where its slots go on as they were, and its count counts on from
// there, with the events written meanwhile.
class Driver {
public:
    Driver(uint32_t ringSize, Order order, Trace* trace) : m_ringSize(ringSize), m_order(order), m_trace(trace) {}

    uint32_t ringSize() const { return m_ringSize; }
    uint32_t slotsWritten() const { return m_slotsWritten; }
    // How many events have had their index written, and their count.
    uint32_t indexed() const { return m_indexed; }
    uint32_t counted() const { return m_counted; }
    uint32_t slot(uint32_t place) const { return m_slots.at(place); }

    // What a read of each number finds.
    uint32_t countRead() const
    {
        if (!hasStartedOver())
            return kFirstCount + m_counted;
        return m_countAfterStartOver + (m_isOutside ? 0 : m_counted - m_countedAtStartOver);
    }
    uint32_t indexRead() const { return m_isOutside ? kIndexOutside : m_indexed % m_ringSize; }

    bool hasStartedOver() const { return m_countedAtStartOver != kNotStartedOver; }
    bool isOutside() const { return m_isOutside; }

    // Between two events: the numbers of every slot written are written first.
    void startOver(uint32_t count)
    {
        writeIndexAndCount(m_slotsWritten);
        m_countedAtStartOver = m_counted;
        m_countAfterStartOver = count;
        m_isOutside = true;
        record("R", count);
    }

    void comeBackInside()
    {
        m_isOutside = false;
        record("B");
    }

    // Each writes what must come before it, and then itself.
    void writeSlotOf(uint32_t event)
    {
        while (m_slotsWritten < event) {
            writeIndexAndCount(m_slotsWritten);
            m_slots.at(m_slotsWritten % ringSize()) = m_slotsWritten + 1;
            record("s", ++m_slotsWritten);
        }
    }

    void writeIndexOf(uint32_t event)
    {
        writeSlotOf(event);
        if (m_order == Order::countFirst)
            setCount(event);
        setIndex(event);
    }

    void writeCountOf(uint32_t event)
    {
        writeSlotOf(event);
        if (m_order == Order::indexFirst)
            setIndex(event);
        setCount(event);
    }

    // The same driver, whose writes go unrecorded: for trying one out.
    Driver untraced() const
    {
        Driver driver = *this;
        driver.m_trace = nullptr;
        return driver;
    }

    // Writes the events up to this one whole.
    void writeIndexAndCount(uint32_t event)
    {
        writeIndexOf(event);
        writeCountOf(event);
    }

    // All that the driver's next writes depend on.
    void addState(std::u32string* state) const
    {
        state->append(m_slots.begin(), m_slots.begin() + m_ringSize);
        state->append({m_slotsWritten, m_indexed, m_counted, m_countedAtStartOver, m_countAfterStartOver, m_isOutside});
    }

private:
    void setIndex(uint32_t event)
    {
        if (m_indexed < event)
            record("i", m_indexed = event);
    }

    void setCount(uint32_t event)
    {
        if (m_counted < event)
            record("c", m_counted = event);
    }

    void record(const char* write, std::optional<uint32_t> event = std::nullopt)
    {
        if (m_trace)
            m_trace->add(write, event);
    }

    static constexpr uint32_t kNotStartedOver = UINT32_MAX;

    uint32_t m_ringSize;
    Order m_order;
    std::array<uint32_t, kLargestScriptedRing> m_slots{};
    uint32_t m_slotsWritten = 0;
    uint32_t m_indexed = 0;
    uint32_t m_counted = 0;
    uint32_t m_countedAtStartOver = kNotStartedOver;
    uint32_t m_countAfterStartOver = 0;
    bool m_isOutside = false;
    Trace* m_trace;
};

// What a poll reads, one registry value at a time. The wrap boundary never changes, and the driver writes no port, so
// no write matters to them. The port is read with each reading's numbers, as a controller's is.
enum class Read : uint8_t { count, index, wrapBoundary, port, slot };
constexpr size_t kNumbersRead = 4; // those before the slot

// What a read of a number gives: what the driver wrote, nothing, 0xFFFFFFFF for a number the driver does not have,
// or, for an index, one outside the ring.
enum class Answer : uint8_t { asWritten, fails, notHad, outsideTheRing };

// A read of the reader's, and where it falls in its reading.
struct ReadPoint {
    Read m_read;
    uint32_t m_place = 0;           // the slot read
    bool m_isSecondRead = false;    // of the count or the index, after the slots
    uint32_t m_reading = 0;         // of those in the poll, from 1
    bool m_areNumbersTaken = false; // all three were read, and the reading follows them
    uint32_t m_firstIndexRead = 0;  // once the numbers are taken, as the driver had them then
    uint32_t m_firstCountRead = 0;
};

// Has the driver write, before a read of the reader's, whatever it writes at that point of a course, and says what
// the read gives.
using Interleaving = std::function<Answer(Driver& driver, const ReadPoint& read)>;

// Whether the reader will find, whatever the driver writes next, that the numbers moved since it first read them in
// this reading. A count only grows, and from three slots on, an index that moved cannot come back to where it was
// while the count stands still. An index outside the ring reads the same wherever the driver has it.
bool haveTheNumbersMoved(const Driver& driver, const ReadPoint& read)
{
    return driver.counted() != read.m_firstCountRead ||
           (driver.ringSize() >= 3 && !driver.isOutside() && driver.indexed() != read.m_firstIndexRead);
}

// A reader that polls a driver's ring as the library does, while the driver writes between its reads.
class Course {
public:
    Course(uint32_t ringSize, Order order, bool isTraced)
        : m_trace(isTraced), m_driver(ringSize, order, &m_trace), m_deliveredText(isTraced)
    {}

    Driver& driver() { return m_driver; }
    const Driver& driver() const { return m_driver; }
    uint32_t ringSize() const { return m_driver.ringSize(); }
    void interleave(Interleaving interleaving) { m_interleaving = std::move(interleaving); }

    void poll()
    {
        m_trace.add("|");
        m_readingsInThePoll = 0;
        const EventRing ringBefore = m_ring;
        const std::optional<SteadyReading> reading = OperatingSystem::readSteadily(reads(), &m_ring);
        m_hasReadOutOfTurn = m_hasReadOutOfTurn || m_step != Step::betweenReadings;
        m_step = Step::betweenReadings;
        if (!reading) {
            m_trace.add("(left for the next poll)");
            return;
        }
        // A reading that found a number or the port not had, or an index outside the ring, leaves a ring that has its
        // place where it was, unless its count fell; and the wrap boundary never changes, so only a count that fell
        // starts such a ring over.
        const bool hasCountFallen = m_countAnswered < m_lastCountRead;
        if (m_countAnswered != OperatingSystem::kInvalidLogValue)
            m_lastCountRead = m_countAnswered;
        const bool mustBeKept = m_isReadingUnusable && ringBefore.hasPlace() && !hasCountFallen;
        m_hasMovedWithoutItsNumbers = m_hasMovedWithoutItsNumbers || (mustBeKept && m_taken != EventRing::Taken::kept);
        m_hasStartedOverWrongly = m_hasStartedOverWrongly || (ringBefore.hasPlace() && !hasCountFallen &&
                                                              m_taken == EventRing::Taken::startedOver);
        if (m_taken == EventRing::Taken::kept) {
            m_trace.add(m_areNumbersRead ? "(kept)" : "(a number could not be read)");
            m_hasMovedWithoutItsNumbers =
                m_hasMovedWithoutItsNumbers || reading->m_walk.m_count > 0 || !m_ring.isAtTheSamePlaceAs(ringBefore);
            return;
        }
        // A reading that leaves the ring without a place delivers nothing, and what follows does not depend on it.
        if (m_ring.hasPlace())
            m_hasTakenAMovingReading = m_hasTakenAMovingReading || m_haveTheNumbersMoved;
        if (m_taken == EventRing::Taken::followed) {
            take(*reading);
        } else {
            m_hasWalkedAtAStart = m_hasWalkedAtAStart || reading->m_walk.m_count > 0;
            if (m_ring.hasPlace()) {
                m_hasTakenItsPlaceAfterAStartOver = m_hasTakenItsPlaceAfterAStartOver || m_hasSeenAStartOver;
                takeFirst();
            } else {
                m_trace.add("(no place)");
                m_hasSeenAStartOver = m_hasSeenAStartOver || m_driver.hasStartedOver();
            }
        }
        m_lastReading = m_takenReading;
    }

    // What the reader did that the courses leave out of account: a read out of the order of a reading, or a reading
    // taken although its numbers moved while it was read. Were they to happen, the courses that the driver's least
    // writes stand for would read otherwise.
    std::string misread() const
    {
        if (m_hasReadOutOfTurn)
            return "a read out of the order of count, index, wrap boundary, slots, index and count";
        if (m_hasMovedWithoutItsNumbers)
            return "a ring that moved, or slots read, although its reading lacked a number or could not be used";
        if (m_hasWalkedAtAStart)
            return "slots read by a reading that started the ring over";
        if (m_hasStartedOverWrongly)
            return "a ring with its place started over, although its count did not fall";
        return m_hasTakenAMovingReading ? "a reading taken although its numbers moved while it was read" : "";
    }

    // Every event delivered after those before it, and once.
    bool isInOrder() const { return m_isInOrder; }
    bool hasReadAnEmptySlot() const { return m_hasReadAnEmptySlot; }
    // Those that were due and never came. An event is due once a reading that was taken counts it and indexes it,
    // and its slot is not yet written over. Where the numbers agree, the driver may already be filling the slot at
    // the index, so an event there, the oldest of a full ring, is not due.
    std::bitset<kMostEvents + 1> lost() const { return m_due & ~m_delivered; }
    // A reading found the reader a whole ring behind, but for one slot.
    bool wasCrowded() const { return m_wasCrowded; }
    // The first reading fell between an event's two numbers, or after its count and before its index.
    bool isFirstReadingTorn() const { return m_isFirstReadingTorn; }
    bool isFirstReadingCountFirst() const { return m_isFirstReadingCountFirst; }
    // Every walk was what the numbers give as they stand, from the reading before: no more slots than were counted,
    // and none past the index, unless the count laps the ring, and then all of it.
    bool wasReadAsItStands() const { return m_wasReadAsItStands; }
    // The last count that a reading taken read, or 0xFFFFFFFF.
    uint32_t lastCountRead() const { return m_lastCountRead; }
    // The driver started over, the reader found that it had, and then it took its place in the ring again.
    bool hasTakenItsPlaceAfterAStartOver() const { return m_hasTakenItsPlaceAfterAStartOver; }
    bool hasSeenAStartOver() const { return m_hasSeenAStartOver; }
    // The events delivered, a poll's after a bar: " | 1 2 | | 3".
    const std::string& delivered() const { return m_deliveredText.text(); }

    // All that the rest of the course depends on, and all that its checks look at.
    std::u32string state() const
    {
        std::u32string state;
        state.reserve(48);
        m_driver.addState(&state);
        static_assert(std::has_unique_object_representations_v<EventRing>);
        std::array<char32_t, sizeof(EventRing) / sizeof(char32_t)> ring{};
        std::memcpy(ring.data(), &m_ring, sizeof ring);
        state.append(ring.begin(), ring.end());
        state.append({m_lastReading.m_currentFifoIndex,
                      m_lastReading.m_eventCount,
                      m_lastCountRead,
                      m_hasSeenAStartOver,
                      m_hasTakenItsPlaceAfterAStartOver,
                      m_hasWalkedAtAStart,
                      m_hasStartedOverWrongly,
                      m_firstSlotSeen,
                      m_isFirstReadingTorn,
                      m_isFirstReadingCountFirst,
                      m_newestDelivered,
                      static_cast<char32_t>(m_delivered.to_ulong()),
                      static_cast<char32_t>(m_due.to_ulong()),
                      m_isInOrder,
                      m_hasReadAnEmptySlot,
                      m_wasCrowded,
                      m_wasReadAsItStands,
                      m_hasReadOutOfTurn,
                      m_hasTakenAMovingReading,
                      m_hasMovedWithoutItsNumbers});
        return state;
    }

    std::string describe() const
    {
        return "a ring of " + std::to_string(ringSize()) + ":" + m_trace.text() +
               " (sN, iN, cN: event N's slot, index or count written; R, B: the driver starts over, and comes back "
               "inside its ring; C, I, W, P, S: the count, the index, the wrap boundary, the port or slot S read, and "
               "C-, I-, W-, P-: a read that failed, C!, I!, W!, P!: one that found 0xFFFFFFFF, I>: an index outside "
               "the ring; |: a poll); delivered:" +
               m_deliveredText.text();
    }

private:
    RingReads reads()
    {
        return {
            .m_readCount =
                [this] {
                    const bool isSecondRead = m_step == Step::indexReadAgain;
                    if (!isSecondRead) {
                        ++m_readingsInThePoll;
                        m_areNumbersRead = true;
                        m_areNumbersTaken = false;
                        m_taken = EventRing::Taken::kept;
                        m_isReadingUnusable = false;
                    }
                    move(isSecondRead ? Step::indexReadAgain : Step::betweenReadings,
                         isSecondRead ? Step::betweenReadings : Step::countRead);
                    const ReadPoint read{.m_read = Read::count, .m_isSecondRead = isSecondRead};
                    const Answer given = beforeRead(read);
                    if (isSecondRead)
                        m_haveTheNumbersMoved =
                            m_areNumbersTaken && haveTheNumbersMoved(m_driver, withTheFirstReads(read));
                    else if (given == Answer::asWritten)
                        m_countRead = m_driver.counted();
                    const RingReads::Number count = answer(given, !isSecondRead, "C", m_driver.countRead());
                    if (!isSecondRead)
                        m_countAnswered = count.value_or(OperatingSystem::kInvalidLogValue);
                    return count;
                },
            .m_readIndex =
                [this] {
                    const bool isSecondRead = m_step != Step::countRead;
                    const Step from = !isSecondRead               ? Step::countRead
                                      : m_step == Step::slotsRead ? Step::slotsRead
                                                                  : Step::numbersTaken;
                    move(from, isSecondRead ? Step::indexReadAgain : Step::indexRead);
                    const Answer given = beforeRead({.m_read = Read::index, .m_isSecondRead = isSecondRead});
                    if (!isSecondRead && given == Answer::asWritten)
                        m_indexRead = m_driver.indexed();
                    return answer(given, !isSecondRead, "I", m_driver.indexRead());
                },
            .m_readWrapBoundary =
                [this] {
                    move(Step::indexRead, Step::wrapBoundaryRead);
                    return answer(beforeRead({.m_read = Read::wrapBoundary}), true, "W", ringSize());
                },
            .m_readAlongside =
                [this] {
                    move(Step::wrapBoundaryRead, Step::portRead);
                    const Answer given = beforeRead({.m_read = Read::port});
                    m_trace.add(given == Answer::asWritten ? "P" : given == Answer::fails ? "P-" : "P!");
                    m_hasPort = given == Answer::asWritten;
                    m_isReadingUnusable = m_isReadingUnusable || !m_hasPort;
                },
            .m_takeNumbers =
                [this](const EventRing::Reading& now, EventRing* ring) {
                    move(Step::portRead, Step::numbersTaken);
                    m_areNumbersTaken = m_areNumbersRead;
                    m_numbersTaken = {m_indexRead, m_countRead};
                    m_takenReading = now;
                    const EventRing::Outcome outcome = ring->take(now, EventRing::NewSize::startsOver, m_hasPort);
                    m_taken = outcome.m_taken;
                    return outcome.m_walk;
                },
            .m_readSlot =
                [this](uint32_t place, ChangeReporter::FwEventChange* event) {
                    move(m_step == Step::slotsRead ? Step::slotsRead : Step::numbersTaken, Step::slotsRead);
                    beforeRead({.m_read = Read::slot, .m_place = place});
                    const uint32_t number = m_driver.slot(place);
                    std::memcpy(event->m_data.data(), &number, sizeof number);
                    event->m_length = sizeof number;
                    m_trace.add("S", place);
                    return true;
                },
        };
    }

    // What a read of a number gives, which the trace shows by a mark after its letter.
    RingReads::Number answer(Answer given, bool isFirstRead, const char* letter, uint32_t value)
    {
        constexpr std::array<const char*, 4> kMarks{"", "-", "!", ">"};
        m_trace.add((letter + std::string(kMarks.at(static_cast<size_t>(given)))).c_str());
        m_isReadingUnusable = m_isReadingUnusable || (isFirstRead && given != Answer::asWritten);
        if (given == Answer::notHad)
            return OperatingSystem::kInvalidLogValue;
        if (given == Answer::outsideTheRing)
            return ringSize();
        if (given == Answer::asWritten)
            return value;
        m_areNumbersRead = m_areNumbersRead && !isFirstRead;
        return std::nullopt;
    }

    // Where a reading stands, by the reads it has made.
    enum class Step : uint8_t {
        betweenReadings,
        countRead,
        indexRead,
        wrapBoundaryRead,
        portRead,
        numbersTaken,
        slotsRead,
        indexReadAgain
    };

    void move(Step from, Step to)
    {
        m_hasReadOutOfTurn = m_hasReadOutOfTurn || m_step != from;
        m_step = to;
    }

    ReadPoint withTheFirstReads(ReadPoint read) const
    {
        read.m_reading = m_readingsInThePoll;
        read.m_areNumbersTaken = m_areNumbersTaken;
        read.m_firstIndexRead = m_numbersTaken.first;
        read.m_firstCountRead = m_numbersTaken.second;
        return read;
    }

    Answer beforeRead(const ReadPoint& read)
    {
        return m_interleaving ? m_interleaving(m_driver, withTheFirstReads(read)) : Answer::asWritten;
    }

    void takeFirst()
    {
        const auto [indexed, counted] = m_numbersTaken;
        m_firstSlotSeen = std::max(indexed, counted) + 1;
        m_isFirstReadingTorn = counted != indexed;
        m_isFirstReadingCountFirst = counted > indexed;
        // As good as delivered: they came before it, or before a start-over that the reader found.
        m_newestDelivered = std::max(m_newestDelivered, std::min(indexed, counted));
    }

    void take(const SteadyReading& reading)
    {
        // The newest slot that the driver may have written when the reading was taken: that of the event whose
        // numbers disagree, or where they agree, the next one's.
        const auto [indexed, counted] = m_numbersTaken;
        const uint32_t newestWritten = std::max(indexed, counted) + (indexed == counted ? 1 : 0);
        m_wasCrowded = m_wasCrowded || newestWritten + 1 >= m_newestDelivered + ringSize();
        for (uint32_t event = m_firstSlotSeen; event <= std::min(indexed, counted); ++event) {
            if (event + ringSize() > newestWritten)
                m_due.set(event);
        }
        m_deliveredText.add("|");
        for (const ChangeReporter::FwEventChange& slot : reading.m_events) {
            uint32_t event = 0;
            std::memcpy(&event, slot.m_data.data(), sizeof event);
            m_hasReadAnEmptySlot = m_hasReadAnEmptySlot || event == 0;
            m_isInOrder = m_isInOrder && event > m_newestDelivered;
            m_newestDelivered = std::max(m_newestDelivered, event);
            m_delivered.set(event);
            m_deliveredText.add("", event);
        }
        m_wasReadAsItStands = m_wasReadAsItStands && isAsItStands(reading.m_walk);
    }

    bool isAsItStands(const EventRing::Walk& walk) const
    {
        const EventRing::Reading& now = m_takenReading;
        const uint32_t counted = now.m_eventCount - m_lastReading.m_eventCount;
        const uint32_t moved = (now.m_currentFifoIndex + ringSize() - m_lastReading.m_currentFifoIndex) % ringSize();
        if (counted >= ringSize())
            return walk.m_count == ringSize() && walk.m_first % ringSize() == now.m_currentFifoIndex;
        return walk.m_count == std::min(counted, moved) && walk.m_first == m_lastReading.m_currentFifoIndex;
    }

    Trace m_trace;
    Driver m_driver;
    Interleaving m_interleaving;

    EventRing m_ring;
    EventRing::Taken m_taken = EventRing::Taken::kept; // by the last reading
    bool m_hasPort = true;                             // in the last reading
    bool m_isReadingUnusable = false; // a number or the port not had, or an index outside the ring, in the last reading
    uint32_t m_countAnswered = OperatingSystem::kInvalidLogValue; // by the first read of the last reading
    uint32_t m_lastCountRead = OperatingSystem::kInvalidLogValue; // by a reading taken
    bool m_hasStartedOverWrongly = false;
    bool m_hasSeenAStartOver = false;
    bool m_hasTakenItsPlaceAfterAStartOver = false;
    bool m_hasWalkedAtAStart = false;
    uint32_t m_indexRead = 0; // as the driver has it, not yet brought into the ring
    uint32_t m_countRead = 0;
    Step m_step = Step::betweenReadings;
    uint32_t m_readingsInThePoll = 0;
    bool m_haveTheNumbersMoved = false; // in the last reading, by its second read of the count
    bool m_areNumbersRead = false;      // the first three of this reading
    bool m_areNumbersTaken = false;     // in this reading
    bool m_hasReadOutOfTurn = false;
    bool m_hasTakenAMovingReading = false;
    bool m_hasMovedWithoutItsNumbers = false;
    std::pair<uint32_t, uint32_t> m_numbersTaken; // index and count, as read before the slots of the last reading
    EventRing::Reading m_takenReading;
    EventRing::Reading m_lastReading;
    uint32_t m_firstSlotSeen = 0; // the first event that the first reading could not have seen whole
    bool m_isFirstReadingTorn = false;
    bool m_isFirstReadingCountFirst = false;

    Trace m_deliveredText;
    uint32_t m_newestDelivered = 0;
    std::bitset<kMostEvents + 1> m_delivered;
    std::bitset<kMostEvents + 1> m_due;
    bool m_isInOrder = true;
    bool m_hasReadAnEmptySlot = false;
    bool m_wasCrowded = false;
    bool m_wasReadAsItStands = true;
};

// The ways a course has taken at its forks. Every course is run again from the start, so that the reader's reads
// stay the library's own callbacks; the next course takes the next way at the last fork that has one.
class Forks {
public:
    // Where a course stands: how many forks it has passed, and the course that first took these ways past them.
    struct Place {
        size_t m_depth;
        size_t m_course;
    };

    size_t take(size_t ways)
    {
        if (m_depth == m_taken.size())
            m_taken.push_back({.m_ways = ways, .m_course = m_course});
        return m_taken.at(m_depth++).m_way;
    }

    // Takes the same ways again.
    void replay() { m_depth = 0; }

    Place place() const { return {m_depth, m_course}; }

    // Whether this course has come the same way as the one that stood at `place`. Once a course takes another way
    // at a fork, the courses after it take new ways at all the forks past that one, so the fork last changed of
    // those passed tells.
    bool hasComeTheWayTo(const Place& place) const
    {
        return place.m_depth == m_depth && (m_depth == 0 || m_taken.at(m_depth - 1).m_course <= place.m_course);
    }

    bool next()
    {
        m_taken.resize(m_depth);
        m_depth = 0;
        while (!m_taken.empty() && m_taken.back().m_way + 1 == m_taken.back().m_ways)
            m_taken.pop_back();
        if (m_taken.empty())
            return false;
        ++m_taken.back().m_way;
        m_taken.back().m_course = ++m_course;
        return true;
    }

private:
    struct Fork {
        size_t m_way = 0;
        size_t m_ways;
        size_t m_course; // the first to take this way
    };

    std::vector<Fork> m_taken;
    size_t m_depth = 0;
    size_t m_course = 0;
};

enum class FirstReading { beforeTheWrites, anywhere };

void write(Driver* driver, Read read, uint32_t event)
{
    if (read == Read::count)
        driver->writeCountOf(event);
    else if (read == Read::index)
        driver->writeIndexOf(event);
    else
        driver->writeSlotOf(event);
}

// The driver's next write of what is read, with all that comes before it, or none.
//
// A write that comes after a read and before the next read of what it wrote gives the reader what it would give if
// it came just before that next read, so a course that has the driver write just before each read that it changes
// stands for all the courses that read the same. The two numbers of one event are written in either order, which
// only a read between them shows.
//
// A reading whose numbers moved is not taken, whatever it read, so once they have, the driver writes nothing more
// in it. It writes no slot that moves them, and moves them after the slots by the least writes that do; what it
// would have written besides, it writes before the reads that follow. A reading that lacks a number reads no slot,
// and the driver may write anything before its second reads.
bool isInTheWindow(const ReadPoint& read)
{
    return (read.m_isSecondRead || read.m_read == Read::slot) && read.m_areNumbersTaken;
}

bool isPastMoving(const Driver& driver, const ReadPoint& read)
{
    return isInTheWindow(read) && haveTheNumbersMoved(driver, read);
}

void writeBefore(Driver& driver, const ReadPoint& read, uint32_t mostEvents, Forks& forks)
{
    if (isPastMoving(driver, read))
        return;
    const bool isWindow = isInTheWindow(read);
    std::array<uint32_t, kMostEvents> events{};
    size_t ways = 0;
    const uint32_t written = read.m_read == Read::count   ? driver.counted()
                             : read.m_read == Read::index ? driver.indexed()
                                                          : driver.slotsWritten();
    for (uint32_t event = written + 1; event <= mostEvents; ++event) {
        if (read.m_read == Read::slot && (event - 1) % driver.ringSize() != read.m_place)
            continue;
        bool moves = false;
        if (isWindow) {
            Driver trial = driver.untraced();
            write(&trial, read.m_read, event);
            moves = haveTheNumbersMoved(trial, read);
        }
        if (moves && read.m_read == Read::slot)
            break;
        events.at(ways++) = event;
        if (moves)
            break;
    }
    if (const size_t way = forks.take(ways + 1); way > 0)
        write(&driver, read.m_read, events.at(way - 1));
}

// The states that courses came to, each with the ways that led to it first. A course that comes to one by other
// ways would go on as the first did, so it goes no further.
class Seen {
public:
    bool isFirstWayTo(std::u32string state, const Forks& forks)
    {
        const auto [found, isNew] = m_states.try_emplace(std::move(state), forks.place());
        return isNew || forks.hasComeTheWayTo(found->second);
    }

private:
    std::unordered_map<std::u32string, Forks::Place> m_states;
};

// How far the courses go: a first reading, the number of polls after it, and the events that the driver writes,
// after which it stands still for three polls more. Before the first reading, the driver may already have written
// older events whole. Up to a number of the reads of a number in a course may give another answer than what was
// written, and the driver may start over once.
struct Bounds {
    uint32_t m_ringSize;
    FirstReading m_firstReading;
    uint32_t m_polls;
    uint32_t m_events; // after the older ones
    Order m_order = Order::either;
    uint32_t m_olderEvents = 0;
    uint32_t m_failedReads = 0;
    // The answers that each number may give in their place, by `Read`.
    std::array<std::vector<Answer>, kNumbersRead> m_badAnswers{{{Answer::fails}, {Answer::fails}, {Answer::fails}, {}}};
    // Such an answer may last, from a first read of a number on, for every reading of the polls in which the driver
    // writes. Once the driver stands still, every number is had again.
    bool m_mayLastForPolls = false;
    // At the start of a poll in which the driver writes, it may start over. It comes back inside its ring at the start
    // of a later one, once a reading has found it outside, and at the latest once it stands still.
    bool m_mayStartOver = false;
};

// How long an answer other than what was written lasts.
enum class Span : uint8_t { read, reading, polls };

// One course, with the driver writing between any two of the reader's reads but those of the quiet polls. False
// when it came to where another course had been, and went no further.
bool runCourse(Course& course, const Bounds& bounds, Forks& forks, Seen* seen)
{
    bool mayWrite = bounds.m_firstReading == FirstReading::anywhere;
    bool hasBeenHere = false;
    uint32_t polled = 0;
    uint32_t failuresLeft = bounds.m_failedReads;
    // The answer that a number gives in place of what was written, for the rest of a reading or of the polls.
    struct Missing {
        Answer m_answer = Answer::asWritten;
        Span m_span = Span::read;
    };
    std::array<Missing, kNumbersRead> missing{};
    const auto isFirstHere = [&](uint32_t reading) {
        if (seen && !hasBeenHere) {
            std::u32string state = course.state();
            state.append({polled, reading, mayWrite, failuresLeft});
            for (const Missing& number : missing)
                state.push_back(number.m_span == Span::polls ? static_cast<char32_t>(number.m_answer) + 1 : 0);
            hasBeenHere = !seen->isFirstWayTo(std::move(state), forks);
        }
        return !hasBeenHere;
    };
    const uint32_t lastEvent = bounds.m_olderEvents + bounds.m_events;
    // A read that fails, or finds a number that the driver did not write, sees no write, so the driver writes nothing
    // before it. Once a reading's numbers have moved, one does not change what the reading gives. Such an answer
    // costs one, whether it is of one read, or from a first read of a number on, of every read of it in the reading,
    // or in the readings of the polls that follow, until a fork at the start of one of them ends it.
    course.interleave([&](Driver& driver, const ReadPoint& read) {
        const bool isAReadingsStart = read.m_read == Read::count && !read.m_isSecondRead;
        bool isLasting = false;
        if (isAReadingsStart) {
            for (Missing& number : missing) {
                if (number.m_span != Span::polls)
                    number = {};
                isLasting = isLasting || number.m_span == Span::polls;
            }
        }
        if (hasBeenHere ||
            (isAReadingsStart && (mayWrite || failuresLeft > 0 || isLasting) && !isFirstHere(read.m_reading)))
            return Answer::asWritten;
        if (isLasting && (!mayWrite || forks.take(2) == 1))
            missing = {};
        if (read.m_read == Read::slot) {
            if (mayWrite)
                writeBefore(driver, read, lastEvent, forks);
            return Answer::asWritten;
        }
        Missing& number = missing.at(static_cast<size_t>(read.m_read));
        if (number.m_answer != Answer::asWritten)
            return number.m_answer;
        const std::vector<Answer>& answers = bounds.m_badAnswers.at(static_cast<size_t>(read.m_read));
        // A first reading before the writes is a sound one.
        const bool mayFail = failuresLeft > 0 && (polled > 0 || bounds.m_firstReading == FirstReading::anywhere);
        if (mayFail && !answers.empty() && !isPastMoving(driver, read)) {
            std::array<Span, 2> spans{Span::read};
            size_t spanCount = 1;
            const bool isReadTwice = read.m_read == Read::count || read.m_read == Read::index;
            // An answer that lasts for the polls may end at the next reading, so it stands for one for the reading too.
            if (bounds.m_mayLastForPolls && !read.m_isSecondRead)
                spans.at(spanCount++) = Span::polls;
            else if (isReadTwice && !read.m_isSecondRead)
                spans.at(spanCount++) = Span::reading;
            if (const size_t way = forks.take(1 + answers.size() * spanCount); way > 0) {
                --failuresLeft;
                const Answer given = answers.at((way - 1) / spanCount);
                if (const Span span = spans.at((way - 1) % spanCount); span != Span::read)
                    number = {.m_answer = given, .m_span = span};
                return given;
            }
        }
        if (mayWrite && read.m_read != Read::wrapBoundary && read.m_read != Read::port)
            writeBefore(driver, read, lastEvent, forks);
        return Answer::asWritten;
    });
    // The driver may start over, on a count of 0 or one below the last that the reader read, and come back inside its
    // ring once the reader has found it outside.
    const auto mayStartOver = [&] {
        Driver& driver = course.driver();
        const uint32_t lastCount = course.lastCountRead();
        if (!bounds.m_mayStartOver || lastCount == 0 || lastCount == OperatingSystem::kInvalidLogValue)
            return;
        if (!driver.hasStartedOver()) {
            if (const size_t way = forks.take(lastCount > 1 ? 3 : 2); way > 0)
                driver.startOver(way == 1 ? 0 : lastCount - 1);
        } else if (driver.isOutside() && course.hasSeenAStartOver() && forks.take(2) == 1) {
            driver.comeBackInside();
        }
    };
    course.driver().writeIndexAndCount(bounds.m_olderEvents);
    course.poll();
    mayWrite = true;
    for (polled = 1; polled <= bounds.m_polls; ++polled) {
        if (!isFirstHere(0) || forks.take(2) == 0)
            break;
        mayStartOver();
        course.poll();
    }
    if (hasBeenHere)
        return false;
    Driver& driver = course.driver();
    const uint32_t begun = driver.slotsWritten();
    driver.writeIndexAndCount(begun + static_cast<uint32_t>(forks.take(lastEvent - begun + 1)));
    mayWrite = false;
    for (int quiet = 0; quiet < 3; ++quiet) {
        if (driver.isOutside() && course.hasSeenAStartOver())
            driver.comeBackInside();
        course.poll();
    }
    return !hasBeenHere;
}

// Runs every course, and has `check` say what is wrong with each, if anything. The first that fails is run again,
// with its trace kept, to show how it went. Returns the number of courses.
template <class Check>
size_t forEveryCourse(const Bounds& bounds, const Check& check)
{
    Forks forks;
    Seen seen;
    size_t courses = 0;
    do {
        Course course(bounds.m_ringSize, bounds.m_order, false);
        if (!runCourse(course, bounds, forks, &seen))
            continue;
        ++courses;
        std::string fault = course.misread();
        if (fault.empty())
            fault = check(course);
        if (!fault.empty()) {
            forks.replay();
            Course traced(bounds.m_ringSize, bounds.m_order, true);
            runCourse(traced, bounds, forks, nullptr);
            ADD_FAILURE() << fault << ", " << traced.describe();
            return courses;
        }
    } while (forks.next());
    return courses;
}

std::string whatWasLost(const std::bitset<kMostEvents + 1>& lost)
{
    std::string text;
    for (size_t event = 0; event < lost.size(); ++event) {
        if (lost.test(event))
            text += (text.empty() ? "events lost:" : "") + std::string(" ") + std::to_string(event);
    }
    return text;
}

// What a reader promises from a first reading that did not fall between an event's two numbers: every event once,
// oldest first, and none lost but those written over and the oldest of a lap whose numbers agree.
std::string whatWentWrong(const Course& course)
{
    if (!course.isInOrder())
        return "an event twice or out of order";
    if (course.hasReadAnEmptySlot())
        return "a slot that no event filled";
    return whatWasLost(course.lost());
}

// What a reader promises after a first reading between an event's two numbers, while it stays less than a whole ring
// behind: every event once, oldest first, and none lost but those written over and, where it is held back, the newest,
// which waits for the next.
std::string whatWentWrongAfterATear(const Course& course, bool isNewestHeldBack)
{
    if (!course.isInOrder())
        return "an event twice or out of order";
    std::bitset<kMostEvents + 1> lost = course.lost();
    if (isNewestHeldBack)
        lost.reset(course.driver().slotsWritten());
    return whatWasLost(lost);
}

TEST(EventRing, DeliversEveryEventOnceAndInOrderWhereverTheReadsFall)
{
    for (uint32_t ringSize = 3; ringSize <= kLargestRing; ++ringSize) {
        const Bounds bounds{
            .m_ringSize = ringSize, .m_firstReading = FirstReading::beforeTheWrites, .m_polls = 3, .m_events = 7};
        const size_t courses = forEveryCourse(bounds, whatWentWrong);
        EXPECT_GT(courses, 10000U);
    }
}

// What a reader promises from a reading that gave the ring its place, wherever it fell: what it promises from one
// that did not fall between an event's two numbers, and from five slots on, after one that did, the same as long as
// the reader does not fall a whole ring behind, but that the newest event may wait for the next.
std::string whatWentWrongFromAnyFirstReading(const Course& course)
{
    if (!course.isFirstReadingTorn())
        return whatWentWrong(course);
    if (course.ringSize() < 5 || course.wasCrowded())
        return {};
    return whatWentWrongAfterATear(course, course.isFirstReadingCountFirst());
}

// A read of a number fails, or a number is missing for a whole reading; the first reading falls anywhere; and the ring
// already holds older events, which a slot read out of turn would give. A reading that lacks a number leaves the ring
// where it was, and the next that has them all takes up from there.
TEST(EventRing, KeepsItsPlaceWhenANumberCannotBeRead)
{
    for (uint32_t ringSize = 3; ringSize <= kLargestRing; ++ringSize) {
        const Bounds bounds{.m_ringSize = ringSize,
                            .m_firstReading = FirstReading::anywhere,
                            .m_polls = 2,
                            .m_events = 5,
                            .m_olderEvents = ringSize + 1,
                            .m_failedReads = 1};
        const size_t courses = forEveryCourse(bounds, whatWentWrongFromAnyFirstReading);
        EXPECT_GT(courses, 10000U);
    }
}

// A number reads 0xFFFFFFFF, which a driver writes for one it does not have, the index lies outside the ring, or the
// port cannot be read or is not had: in one read, in a reading, or in every reading of polls in which the driver
// writes, after which every number is had again. The ring keeps its place through such readings as through one that
// lacks a number, and every promise holds as before.
TEST(EventRing, KeepsItsPlaceWhileANumberOrThePortIsNotHad)
{
    for (uint32_t ringSize = 3; ringSize <= kLargestRing; ++ringSize) {
        const Bounds bounds{
            .m_ringSize = ringSize,
            .m_firstReading = FirstReading::anywhere,
            .m_polls = 2,
            .m_events = 4,
            .m_olderEvents = ringSize + 1,
            .m_failedReads = 1,
            .m_badAnswers = {{{Answer::notHad},
                              {Answer::notHad, Answer::outsideTheRing},
                              {Answer::notHad},
                              {Answer::fails, Answer::notHad}}},
            .m_mayLastForPolls = true,
        };
        const size_t courses = forEveryCourse(bounds, whatWentWrongFromAnyFirstReading);
        EXPECT_GT(courses, 10000U);
    }
}

// A driver starts over on a count below the last one read, to a new numbering, and its index lies outside the ring
// for a poll or more, and then comes back inside. The reading that finds it gives the ring no place, and the first
// reading inside the ring gives it its place afresh, wherever that falls among the driver's writes. From there every
// promise holds as from a first reading, and nothing from before the start-over comes again or out of order. So it
// does when the count fell only below that of a reading that the ring was kept through, for an index outside it or a
// wrap boundary or port not had.
TEST(EventRing, TakesItsPlaceAfreshAfterAStartOverOutsideTheRing)
{
    // A ring of five is the least on which a first reading between an event's numbers is mended.
    for (uint32_t ringSize = 3; ringSize <= 5; ++ringSize) {
        const Bounds bounds{.m_ringSize = ringSize,
                            .m_firstReading = FirstReading::beforeTheWrites,
                            .m_polls = 3,
                            .m_events = 4,
                            .m_failedReads = 1,
                            .m_badAnswers = {{{}, {Answer::outsideTheRing}, {Answer::notHad}, {Answer::notHad}}},
                            .m_mayLastForPolls = true,
                            .m_mayStartOver = true};
        size_t startedOver = 0;
        const size_t courses = forEveryCourse(bounds, [&startedOver](const Course& course) {
            if (course.driver().hasStartedOver() && !course.hasSeenAStartOver())
                return std::string("a start-over below the last count read, never seen");
            startedOver += course.hasTakenItsPlaceAfterAStartOver() ? 1 : 0;
            return whatWentWrongFromAnyFirstReading(course);
        });
        EXPECT_GT(startedOver, courses / 4);
    }
}

// A first reading that fell between an event's count and its index leaves the count that the reader keeps one off,
// for good, since a driver that writes in one order never tears a reading the other way to show it. Where the count
// came first, each later event waits for the next one. As long as the reader does not fall a whole ring behind,
// nothing else goes wrong; once it does, an event may be lost, and where the count came first, one may also come
// twice or out of order.
TEST(EventRing, KeepsOneCountsMistakeAfterAFirstReadingBetweenTheTwoWrites)
{
    for (const Order order : {Order::countFirst, Order::indexFirst}) {
        for (uint32_t ringSize = 3; ringSize <= kLargestRing; ++ringSize) {
            const Bounds bounds{.m_ringSize = ringSize,
                                .m_firstReading = FirstReading::anywhere,
                                .m_polls = 2,
                                .m_events = ringSize + 2,
                                .m_order = order};
            forEveryCourse(bounds, [order](const Course& course) {
                if (!course.isFirstReadingTorn())
                    return whatWentWrong(course);
                if (course.hasReadAnEmptySlot())
                    return std::string("a slot that no event filled");
                if (course.wasCrowded())
                    return order == Order::indexFirst && !course.isInOrder() ? "an event twice or out of order"
                                                                             : std::string();
                return whatWentWrongAfterATear(course, order == Order::countFirst);
            });
        }
    }
}

// A driver that writes an event's two numbers in either order can tear a later reading the other way, and from five
// slots on that mends the count that a first reading between the two writes left one off; until then a reader nearly
// a whole ring behind cannot tell the oldest slot from the newest, and after a reading between a count and its index
// the newest event may wait for the next. A ring of four cannot tell two off one way from two off the other, and may
// lose an event, but reads no slot that no event filled. On a ring of three, two off is one off the other way, and
// nothing is promised.
TEST(EventRing, RecoversFromAFirstReadingBetweenTheTwoWrites)
{
    for (uint32_t ringSize = 4; ringSize <= kLargestRing; ++ringSize) {
        const Bounds bounds{
            .m_ringSize = ringSize, .m_firstReading = FirstReading::anywhere, .m_polls = 2, .m_events = 6};
        forEveryCourse(bounds, [ringSize](const Course& course) {
            if (course.hasReadAnEmptySlot())
                return std::string("a slot that no event filled");
            if (ringSize < 5 || (course.wasCrowded() && course.isFirstReadingTorn()))
                return std::string();
            return whatWentWrongAfterATear(course, course.isFirstReadingCountFirst());
        });
    }
}

// A ring of one or two slots cannot tell which number moved, so it is read as its numbers stand.
TEST(EventRing, ReadsARingOfOneOrTwoSlotsAsItsNumbersStand)
{
    for (uint32_t ringSize = 1; ringSize <= 2; ++ringSize) {
        const Bounds bounds{
            .m_ringSize = ringSize, .m_firstReading = FirstReading::beforeTheWrites, .m_polls = 2, .m_events = 6};
        forEveryCourse(bounds, [](const Course& course) {
            return course.wasReadAsItStands() ? "" : std::string("a walk that the numbers do not give as they stand");
        });
    }
}

// The driver writes its count first. Fifteen events are whole, and the sixteenth is counted; a poll reads the count
// and the index, and then the driver writes that index and the seventeenth event's slot, over the first's, before
// the poll reads the slots. Read as they then stood, the slots would give the seventeenth first and again later.
TEST(EventRing, TakesNoReadingWhoseIndexMovedWhileItsSlotsWereRead)
{
    Course course(16, Order::either, true);
    Driver& driver = course.driver();
    course.poll();
    driver.writeIndexAndCount(15);
    driver.writeCountOf(16);
    course.interleave([](Driver& writer, const ReadPoint& read) {
        if (read.m_read == Read::slot && writer.slotsWritten() == 16) {
            writer.writeIndexOf(16);
            writer.writeSlotOf(17);
        }
        return Answer::asWritten;
    });
    course.poll();
    course.interleave({});
    driver.writeIndexAndCount(17);
    course.poll();
    EXPECT_EQ(course.delivered(), " | 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 | 17") << course.describe();
}

// The driver writes its count first. The first event is counted, and a poll reads the count and the index; the
// driver then writes that index and the next event's slot and count before the poll reads them again. The poll reads
// the ring afresh and delivers the first event, and from then on each event comes with the poll after its index, and
// none waits for the next.
TEST(EventRing, TakesNoReadingWhoseNumbersMovedWhileTheyWereRead)
{
    Course course(5, Order::either, true);
    Driver& driver = course.driver();
    course.poll();
    driver.writeCountOf(1);
    course.interleave([](Driver& writer, const ReadPoint& read) {
        if (read.m_isSecondRead && writer.counted() == 1) {
            writer.writeIndexOf(1);
            writer.writeCountOf(2);
        }
        return Answer::asWritten;
    });
    course.poll();
    course.interleave({});
    driver.writeIndexOf(2);
    course.poll();
    driver.writeIndexAndCount(5);
    driver.writeCountOf(6);
    course.poll();
    driver.writeIndexOf(6);
    course.poll();
    EXPECT_EQ(course.delivered(), " | 1 | 2 | 3 4 5 | 6") << course.describe();
}

// Where the two numbers agree, a ring reads as it always has, but that a reader that finds the count a whole ring
// ahead leaves out the slot at the index: the writer fills it before it moves either number, so it may already hold
// the next event.
TEST(EventRing, ReadsTheSlotsBetweenTwoReadingsThatAgree)
{
    constexpr uint32_t kRingSize = 16;
    for (uint32_t start = 0; start < kRingSize; ++start) {
        for (uint32_t added = 0; added <= 3 * kRingSize; ++added) {
            EventRing ring;
            ring.take({.m_currentFifoIndex = start, .m_eventCount = 500, .m_wrapBoundary = kRingSize},
                      EventRing::NewSize::startsOver);
            const EventRing::Walk walk = ring.take({.m_currentFifoIndex = (start + added) % kRingSize,
                                                    .m_eventCount = 500 + added,
                                                    .m_wrapBoundary = kRingSize},
                                                   EventRing::NewSize::startsOver)
                                             .m_walk;
            EXPECT_EQ(walk.m_count, std::min(added, kRingSize - 1)) << "from " << start << ", " << added << " more";
            EXPECT_EQ((walk.m_first + walk.m_count) % kRingSize, (start + added) % kRingSize)
                << "from " << start << ", " << added << " more";
        }
    }
}

// A ring read as its numbers stand, since an external array's started over on another size or its numbers fit no
// writer, reads a lap of it from the index round, but for the slot at the index, which the writer may already be
// filling. A ring of one or two slots has no slot to spare.
TEST(EventRing, ReadsALapAsItsNumbersStandButTheSlotAtTheIndex)
{
    const struct {
        const char* what;
        EventRing::Reading last, now;
        uint64_t first, count; // of the walk, the first taken round the ring
    } cases[] = {
        {"a ring of four that starts over on six", {2, 10, 4}, {2, 18, 6}, 3, 5},
        {"a ring of six that starts over on four", {0, 12, 6}, {1, 17, 4}, 2, 3},
        {"a ring of four that starts over on three", {2, 10, 4}, {2, 14, 3}, 0, 2},
        {"less than a lap of one that starts over", {0, 12, 6}, {3, 14, 4}, 0, 2},
        {"a ring that shrank below its place", {5, 10, 6}, {1, 12, 4}, 3, 2},
        {"numbers that fit no writer", {0, 10, 8}, {1, 30, 8}, 2, 7},
        {"a ring of two", {0, 10, 2}, {1, 15, 2}, 1, 2},
        {"a ring of one", {0, 10, 1}, {0, 12, 1}, 0, 1},
    };
    for (const auto& ring : cases) {
        EventRing followed;
        followed.take(ring.last, EventRing::NewSize::isReadAsItStands);
        const EventRing::Walk walk = followed.take(ring.now, EventRing::NewSize::isReadAsItStands).m_walk;
        EXPECT_EQ(walk.m_first % walk.m_ringSize, ring.first) << ring.what;
        EXPECT_EQ(walk.m_count, ring.count) << ring.what;
        EXPECT_EQ(followed.lastReading(), ring.now) << ring.what;
    }
}

} // namespace
