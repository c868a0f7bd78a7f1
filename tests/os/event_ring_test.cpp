// The reading of a driver's ring of firmware events, against every way that a small writer and its reader can go.

#include "os/event_ring.h"

#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <string>

namespace {

using OperatingSystem::EventRing;

constexpr uint32_t kLargestRing = 6;
constexpr uint32_t kMostEvents = 7;
constexpr uint32_t kMostPolls = 4; // besides the first reading and the three after the writer is done
constexpr uint32_t kFirstCount = 10;

// What happened, in order: a driver's writes and a reader's polls.
enum class Step : uint8_t { slot, index, count, poll };

// A driver that writes events into a ring from slot 0 on, and a reader that polls it. For each event the driver
// writes the slot, and then the ring's index and its count, one after the other. Events are numbered from 1, and a
// slot that no event filled holds 0.
class Course {
public:
    explicit Course(uint32_t ringSize) : m_ringSize(ringSize) {}

    uint32_t ringSize() const { return m_ringSize; }
    uint32_t slotsWritten() const { return m_slotsWritten; }
    bool isBetweenEvents() const { return m_index == m_slotsWritten && m_count == m_slotsWritten; }
    bool hasFirstReading() const { return m_hasFirstReading; }

    void writeSlot()
    {
        m_slots.at(m_slotsWritten % m_ringSize) = m_slotsWritten + 1;
        ++m_slotsWritten;
        record(Step::slot);
    }

    void writeIndex()
    {
        ++m_index;
        record(Step::index);
    }

    void writeCount()
    {
        ++m_count;
        record(Step::count);
    }

    void poll()
    {
        record(Step::poll);
        const EventRing::Reading now{.m_currentFifoIndex = m_index % m_ringSize,
                                     .m_eventCount = kFirstCount + m_count,
                                     .m_wrapBoundary = m_ringSize};
        const EventRing::Walk walk = m_ring.follow(now);
        if (m_hasFirstReading) {
            take(walk, now);
        } else {
            m_firstSlotSeen = m_slotsWritten + 1;
            m_isFirstReadingTorn = m_count != m_index;
            m_isFirstReadingCountFirst = m_count > m_index;
            m_newestDelivered = std::min(m_index, m_count); // as good as delivered: they came before it
        }
        m_hasFirstReading = true;
        m_lastReading = now;
    }

    // Every event delivered after those before it, and once.
    bool isInOrder() const { return m_isInOrder; }
    bool hasReadAnEmptySlot() const { return m_hasReadAnEmptySlot; }
    // Those that were due and never came. An event is due once a poll has seen both of its writes, and its slot not
    // yet written over. Where the numbers agree, the writer may already be filling the slot at the index, so an
    // event there, the oldest of a full ring, is not due.
    std::bitset<kMostEvents + 1> lost() const { return m_due & ~m_delivered; }
    // A poll found the reader a whole ring behind, but for one slot.
    bool wasCrowded() const { return m_wasCrowded; }
    // The first reading fell between an event's two numbers, or after its count and before its index.
    bool isFirstReadingTorn() const { return m_isFirstReadingTorn; }
    bool isFirstReadingCountFirst() const { return m_isFirstReadingCountFirst; }
    uint32_t newestEvent() const { return m_slotsWritten; }
    // Every walk was what the numbers give as they stand, from the reading before: no more slots than were counted,
    // and none past the index, unless the count laps the ring, and then all of it.
    bool wasReadAsItStands() const { return m_wasReadAsItStands; }

    std::string describe() const
    {
        std::string text = "a ring of " + std::to_string(m_ringSize) + ":";
        for (size_t i = 0; i < m_stepCount; ++i)
            text += std::string(" ") + "sicp"[static_cast<int>(m_steps.at(i))];
        return text + " (s: a slot written, i: the index, c: the count, p: a poll); delivered:" + m_deliveredText;
    }

private:
    void record(Step step) { m_steps.at(m_stepCount++) = step; }

    void take(const EventRing::Walk& walk, const EventRing::Reading& now)
    {
        m_wasCrowded = m_wasCrowded || m_slotsWritten + 1 >= m_newestDelivered + m_ringSize;
        for (uint32_t event = m_firstSlotSeen; event <= std::min(m_index, m_count); ++event) {
            const bool isThere = m_slotsWritten < event + m_ringSize;
            const bool isAtTheIndex = m_index == m_count && m_count == event + m_ringSize - 1;
            if (isThere && !isAtTheIndex)
                m_due.set(event);
        }
        m_deliveredText += " |";
        for (uint64_t slot = walk.m_first; slot < walk.m_first + walk.m_count; ++slot) {
            const uint32_t event = m_slots.at(static_cast<size_t>(slot % m_ringSize));
            m_hasReadAnEmptySlot = m_hasReadAnEmptySlot || event == 0;
            m_isInOrder = m_isInOrder && event > m_newestDelivered;
            m_newestDelivered = std::max(m_newestDelivered, event);
            m_delivered.set(event);
            m_deliveredText += " " + std::to_string(event);
        }
        m_wasReadAsItStands = m_wasReadAsItStands && isAsItStands(walk, now);
    }

    bool isAsItStands(const EventRing::Walk& walk, const EventRing::Reading& now) const
    {
        const uint32_t counted = now.m_eventCount - m_lastReading.m_eventCount;
        const uint32_t moved = (now.m_currentFifoIndex + m_ringSize - m_lastReading.m_currentFifoIndex) % m_ringSize;
        if (counted >= m_ringSize)
            return walk.m_count == m_ringSize && walk.m_first % m_ringSize == now.m_currentFifoIndex;
        return walk.m_count == std::min(counted, moved) && walk.m_first == m_lastReading.m_currentFifoIndex;
    }

    uint32_t m_ringSize;
    std::array<uint32_t, kLargestRing> m_slots{};
    uint32_t m_slotsWritten = 0;
    uint32_t m_index = 0; // how many events have had their index written, and their count
    uint32_t m_count = 0;

    EventRing m_ring;
    EventRing::Reading m_lastReading;
    bool m_hasFirstReading = false;
    uint32_t m_firstSlotSeen = 0; // the first event whose slot the first reading had not seen written
    bool m_isFirstReadingTorn = false;
    bool m_isFirstReadingCountFirst = false;

    std::array<Step, 3 * kMostEvents + kMostPolls + 4> m_steps{};
    size_t m_stepCount = 0;
    std::string m_deliveredText;
    uint32_t m_newestDelivered = 0;
    std::bitset<kMostEvents + 1> m_delivered;
    std::bitset<kMostEvents + 1> m_due;
    bool m_isInOrder = true;
    bool m_hasReadAnEmptySlot = false;
    bool m_wasCrowded = false;
    bool m_wasReadAsItStands = true;
};

enum class FirstReading { beforeTheWrites, anywhere };

// Walks every course of up to seven events, with up to four polls placed anywhere between two writes, and then three
// polls once the writer is done. An event's order of index and count shows only to a poll that falls between them,
// so both orders are tried just there; elsewhere they give the same course.
template <class Check>
class EveryCourse {
public:
    EveryCourse(FirstReading firstReading, const Check& check) : m_firstReading(firstReading), m_check(check) {}

    size_t walk(uint32_t ringSize)
    {
        go(Course(ringSize), kMostPolls + 1);
        return m_courses;
    }

private:
    void go(const Course& course, uint32_t pollsLeft)
    {
        if (course.hasFirstReading() && course.isBetweenEvents())
            finish(course);
        if (pollsLeft > 0)
            polled(course, pollsLeft);
        if (course.slotsWritten() == kMostEvents || (!course.hasFirstReading() && !mayWriteBeforeTheFirstReading()))
            return;
        Course written = course;
        written.writeSlot();
        afterTheSlot(written, pollsLeft);
    }

    void afterTheSlot(const Course& course, uint32_t pollsLeft)
    {
        if (pollsLeft > 0)
            polled(course, pollsLeft, &EveryCourse::afterTheSlot);
        Course whole = course;
        whole.writeIndex();
        whole.writeCount();
        go(whole, pollsLeft);
        if (pollsLeft == 0)
            return;
        for (const bool isIndexFirst : {true, false}) {
            Course torn = course;
            isIndexFirst ? torn.writeIndex() : torn.writeCount();
            torn.poll();
            betweenTheNumbers(torn, pollsLeft - 1, isIndexFirst);
        }
    }

    void betweenTheNumbers(const Course& course, uint32_t pollsLeft, bool isIndexFirst)
    {
        if (pollsLeft > 0) {
            Course polled = course;
            polled.poll();
            betweenTheNumbers(polled, pollsLeft - 1, isIndexFirst);
        }
        Course whole = course;
        isIndexFirst ? whole.writeCount() : whole.writeIndex();
        go(whole, pollsLeft);
    }

    void polled(const Course& course, uint32_t pollsLeft,
                void (EveryCourse::*then)(const Course&, uint32_t) = &EveryCourse::go)
    {
        Course next = course;
        next.poll();
        (this->*then)(next, pollsLeft - 1);
    }

    void finish(Course course)
    {
        for (int quiet = 0; quiet < 3; ++quiet)
            course.poll();
        ++m_courses;
        m_check(course);
    }

    bool mayWriteBeforeTheFirstReading() const { return m_firstReading == FirstReading::anywhere; }

    FirstReading m_firstReading;
    Check m_check;
    size_t m_courses = 0;
};

template <class Check>
size_t forEveryCourse(uint32_t ringSize, FirstReading firstReading, const Check& check)
{
    return EveryCourse<Check>(firstReading, check).walk(ringSize);
}

TEST(EventRing, DeliversEveryEventOnceAndInOrderWhereverThePollsFall)
{
    for (uint32_t ringSize = 3; ringSize <= kLargestRing; ++ringSize) {
        const size_t courses = forEveryCourse(ringSize, FirstReading::beforeTheWrites, [](const Course& course) {
            if (testing::Test::HasFailure())
                return;
            EXPECT_TRUE(course.isInOrder()) << "an event twice or out of order, " << course.describe();
            EXPECT_FALSE(course.hasReadAnEmptySlot()) << "a slot that no event filled, " << course.describe();
            EXPECT_TRUE(course.lost().none()) << "events lost: " << course.lost() << ", " << course.describe();
        });
        EXPECT_GT(courses, 10000U);
    }
}

// A first reading may fall between the two writes, and then the count that the reader keeps is one off. A reading
// that shows it two off mends it, from five slots on; until then a reader nearly a whole ring behind cannot tell the
// oldest slot from the newest, and after a reading between a count and its index the newest event may wait for the
// next. A ring of four cannot tell two off one way from two off the other, and may lose an event, but reads no slot
// that no event filled. On a ring of three, two off is one off the other way, and nothing is promised.
TEST(EventRing, RecoversFromAFirstReadingBetweenTheTwoWrites)
{
    for (uint32_t ringSize = 4; ringSize <= kLargestRing; ++ringSize) {
        forEveryCourse(ringSize, FirstReading::anywhere, [ringSize](const Course& course) {
            if (testing::Test::HasFailure())
                return;
            EXPECT_FALSE(course.hasReadAnEmptySlot()) << "a slot that no event filled, " << course.describe();
            if (ringSize < 5 || (course.wasCrowded() && course.isFirstReadingTorn()))
                return;
            EXPECT_TRUE(course.isInOrder()) << "an event twice or out of order, " << course.describe();
            std::bitset<kMostEvents + 1> lost = course.lost();
            if (course.isFirstReadingCountFirst())
                lost.reset(course.newestEvent());
            EXPECT_TRUE(lost.none()) << "events lost: " << lost << ", " << course.describe();
        });
    }
}

// A ring of one or two slots cannot tell which number moved, so it is read as its numbers stand.
TEST(EventRing, ReadsARingOfOneOrTwoSlotsAsItsNumbersStand)
{
    for (uint32_t ringSize = 1; ringSize <= 2; ++ringSize) {
        forEveryCourse(ringSize, FirstReading::beforeTheWrites, [](const Course& course) {
            if (!testing::Test::HasFailure()) {
                EXPECT_TRUE(course.wasReadAsItStands()) << course.describe();
            }
        });
    }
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
            ring.restart({.m_currentFifoIndex = start, .m_eventCount = 500, .m_wrapBoundary = kRingSize});
            const EventRing::Walk walk = ring.follow({.m_currentFifoIndex = (start + added) % kRingSize,
                                                      .m_eventCount = 500 + added,
                                                      .m_wrapBoundary = kRingSize});
            EXPECT_EQ(walk.m_count, std::min(added, kRingSize - 1)) << "from " << start << ", " << added << " more";
            EXPECT_EQ((walk.m_first + walk.m_count) % kRingSize, (start + added) % kRingSize)
                << "from " << start << ", " << added << " more";
        }
    }
}

} // namespace
