/*
 * Exercises the shared pointers, the singleton, the mutex and the signature byte, mostly by
 * counting live objects. Counted keeps that count across threads, and onThreads runs one piece of
 * work on several threads and joins them. Since the count is shared by the whole program, a test
 * has to bring it back to 0 before it ends.
 */
#include "base/corvane_mutex.h"
#include "base/counted_pointer.h"
#include "base/locked_counted_pointer.h"
#include "base/signature.h"
#include "base/singleton.h"
#include "sim/core/host.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <vector>

namespace {

struct Counted {
    // Atomic because the racing tests build and delete objects on several threads at once.
    static inline std::atomic<int> alive{0};
    Counted() { ++alive; }
    ~Counted() { --alive; }
};

void onThreads(int count, const std::function<void()>& work)
{
    std::vector<TestThread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back("a thread of the race", work);
    for (TestThread& thread : threads)
        thread.join();
}

TEST(CountedPtr, DeletesWithTheLastCopy)
{
    CountedPtr<Counted> first(new Counted);
    CountedPtr<Counted> second(first);
    // Both already share one object, so this assignment must neither drop the count to zero on the
    // way nor raise it.
    first = second;
    EXPECT_EQ(first.useCount(), 2);

    // Resetting to the pointer already held must change nothing; a second count for the same
    // object would delete it twice.
    first.reset(first.get());
    EXPECT_EQ(first.useCount(), 2);

    first.reset(new Counted);
    EXPECT_EQ(first.useCount(), 1);
    EXPECT_EQ(second.useCount(), 1);
    // The new object in first and the old one, which second still keeps alive.
    EXPECT_EQ(Counted::alive, 2);

    second = first;
    EXPECT_EQ(Counted::alive, 1);
    second.reset(nullptr);
    first.reset(nullptr);
    EXPECT_EQ(Counted::alive, 0);
}

TEST(CountedPtr, DeletesWhatItWasGivenWhenItHasNoMemoryForTheCount)
{
    CountedPtr<Counted> shared(new Counted);
    const CountedPtr<Counted> copy(shared);
    const std::function<void(Counted*)> takers[] = {
        [](Counted* object) { const CountedPtr<Counted> owner(object); },
        [](Counted* object) { const LockedCountedPtr<Counted> owner(object); },
        [&](Counted* object) { shared.reset(object); }, // a reset that leaves `copy` its count needs a new one
    };
    for (size_t taker = 0; taker < std::size(takers); ++taker) {
        // Allocated before the failure is armed, so that the failure hits the allocation of the
        // count and not the object.
        auto* const object = new Counted;
        failAllocation(1);
        EXPECT_THROW(takers[taker](object), std::bad_alloc) << taker;
        EXPECT_FALSE(cancelAllocationFailure());
        // The one left is the object of shared and copy; the taker has deleted the new one
        // although it threw.
        EXPECT_EQ(Counted::alive, 1) << taker;
    }
    // The failed reset must leave shared as it was, still counted together with copy.
    EXPECT_EQ(shared.get(), copy.get());
    EXPECT_EQ(copy.useCount(), 2);
}

TEST(LockedCountedPtr, CanBeCopiedWhileItIsReplaced)
{
    {
        LockedCountedPtr<Counted> shared(new Counted);
        onThreads(4, [&] {
            for (int i = 0; i < 200; ++i) {
                // Copies while other threads assign to the same pointer, so reading the pointer
                // and raising its count must be one step.
                const LockedCountedPtr<Counted> copy(shared);
                shared = LockedCountedPtr<Counted>(new Counted);
            }
        });
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Singleton, IsBuiltOnceByRacingThreads)
{
    struct Slow : Counted {
        // Keeps the construction open long enough for the other threads to arrive in the middle of
        // it.
        Slow() { Sleep(20); }
    };
    {
        Singleton<Slow> singleton;
        onThreads(4, [&] { singleton.get(); });
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(CorvaneMutex, IsHeldUntilEveryLockIsUndone)
{
    CorvaneMutex mutex;
    bool released = false;
    mutex.lock();
    mutex.lock();
    const TestThread other("the other thread's hold of the mutex", [&] {
        // Gets through after the second unlock, by which time released is set. The mutex also
        // orders the write and this read, so a plain bool is enough.
        const std::lock_guard guard(mutex);
        EXPECT_TRUE(released);
    });
    mutex.unlock();
    // Gives the other thread time to get in, should one unlock out of two already let go of the
    // mutex.
    Sleep(20);
    released = true;
    mutex.unlock();
}

TEST(CorvaneMutex, DoesNothingOnceDestroyed)
{
    // Raw storage leaves the destructor calls to the test, which makes two of them and uses the
    // mutex in between.
    alignas(CorvaneMutex) std::byte storage[sizeof(CorvaneMutex)];
    const size_t handles = sim::host::handleCount();
    auto* mutex = new (storage) CorvaneMutex;
    mutex->~CorvaneMutex();
    mutex->lock();
    mutex->unlock();
    mutex->~CorvaneMutex();
    // The count was taken before construction, so equality means that the mutex left no handle
    // open and its second destruction closed none that was not its own.
    EXPECT_EQ(sim::host::handleCount(), handles);
}

TEST(CSign, ShowsThatItsOwnerIsGone)
{
    std::byte storage[1];
    auto* signature = new (storage) CSign;
    EXPECT_TRUE(signature->isSigned());
    signature->~CSign();
    // The volatile read makes the compiler fetch the byte from memory although the object's
    // lifetime is over.
    const std::byte left = *static_cast<volatile std::byte*>(storage);
    EXPECT_EQ(left, std::byte{0xDD});
}

} // namespace
