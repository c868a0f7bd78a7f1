/*
 * Polls a condition against a deadline and, if it does not come true, records a failure and starts
 * a watchdog for the test. The waits share their state: whether one has failed, how many are
 * running and when the last one ended. The watchdog uses the latter two to tell a hung test from
 * one that still waits. TestThread puts such a wait ahead of its join, so that stuck work is named
 * before the join blocks.
 */
#include "tests/support/waiting.h"

#include "platform/win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> s_hasFailed{false};
std::atomic<int> s_waits{0};
std::atomic<Clock::rep> s_lastWaitEnded{0};

// Lives as long as a wait does, so that leaving by an exception from the condition also ends the
// count.
struct Waiting {
    Waiting() { ++s_waits; }
    Waiting(const Waiting&) = delete;
    ~Waiting()
    {
        s_lastWaitEnded = Clock::now().time_since_epoch().count();
        --s_waits;
    }
};

// A test whose wait failed may hang yet as it ends: joining a thread that is stuck in the library, or taking a lock
// that such a thread holds. If it neither ends nor waits for anything for kPatience, the run ends.
void endTheRunIfTheTestHangs()
{
    const testing::TestInfo* const test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return;
    // Detached, since the test it watches may never get as far as joining it.
    std::thread([test] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (testing::UnitTest::GetInstance()->current_test_info() != test)
                return;
            const Clock::time_point lastWaitEnded{Clock::duration(s_lastWaitEnded)};
            if (s_waits == 0 && Clock::now() - lastWaitEnded >= kPatience)
                break;
        }
        std::fprintf(stderr, "%s.%s hangs after its failed wait; the run ends here.\n", test->test_suite_name(),
                     test->name());
        // _Exit neither flushes streams nor runs destructors, which might block on the stuck
        // thread, so the output is flushed here.
        std::fflush(nullptr);
        std::_Exit(EXIT_FAILURE);
    }).detach();
}

} // namespace

bool eventually(std::string_view awaited, const std::function<bool()>& condition,
                const std::function<void()>& meanwhile, std::source_location where)
{
    const Waiting waiting;
    // Read once, so that the patience and the message agree even if another thread's wait fails
    // meanwhile.
    const bool isAfterAFailure = s_hasFailed;
    const auto patience = isAfterAFailure ? kPatienceAfterAFailure : kPatience;
    const auto deadline = Clock::now() + patience;
    while (!condition()) {
        if (Clock::now() >= deadline) {
            ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
                << "Waited " << patience.count() << " s for " << awaited << ", which never came"
                << (isAfterAFailure ? " (an earlier wait had failed, so this one gave up sooner)." : ".");
            s_hasFailed = true;
            endTheRunIfTheTestHangs();
            return false;
        }
        if (meanwhile)
            meanwhile();
        else
            Sleep(5);
    }
    return true;
}

void waitUntil(std::string_view awaited, const std::function<bool()>& condition, const std::function<void()>& meanwhile,
               std::source_location where)
{
    if (!eventually(awaited, condition, meanwhile, where))
        throw std::runtime_error("the test cannot go on without " + std::string(awaited));
}

// The thread starts in this initialiser, so m_hasEnded has to be declared ahead of m_thread. An
// exception that leaves body would terminate the process.
TestThread::TestThread(std::string_view work, std::function<void()> body, std::source_location where)
    : m_work(work), m_started(where), m_thread([body = std::move(body), hasEnded = m_hasEnded] {
          body();
          *hasEnded = true;
      })
{}

TestThread::~TestThread()
{
    if (m_thread.joinable())
        join(m_started);
}

void TestThread::join(std::source_location where)
{
    const auto hasEnded = [&] { return m_hasEnded->load(); };
    // The result is ignored because the join must follow either way: destroying a joinable
    // std::thread terminates the process.
    eventually(m_work + " to end", hasEnded, {}, where);
    m_thread.join();
}
