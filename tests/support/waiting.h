#pragma once

// Waiting for what another thread does: a poll of the library's, a worker, a request that is to reach a gate, a
// thread of the test's own that is to end.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <thread>

// How long a test waits for another thread before it fails. It bounds a failure and measures nothing: a test that
// passes is far from it even under Wine and an emulator, and one whose wait can never end fails after a minute
// instead of running into ctest's limit.
inline constexpr std::chrono::seconds kPatience{60};

// Once a wait has failed, the run has failed, and the waits after it give up sooner: a fault that all the tests of a
// program share, such as a poll thread that never polls, should not cost each of them a minute.
inline constexpr std::chrono::seconds kPatienceAfterAFailure{10};

// Whether a condition that another thread is to make true came true in time. It is looked at again every
// few milliseconds, or after each `meanwhile` where that is given. If it never came, the test has failed with a
// message that names what was awaited. Any thread may wait.
bool eventually(std::string_view awaited, const std::function<bool()>& condition,
                const std::function<void()>& meanwhile = {},
                std::source_location where = std::source_location::current());

// The same on the test's own thread, which then ends the test with an exception, as an assertion would: whatever
// it waits for next would not come either, and each wait would add its minute.
void waitUntil(std::string_view awaited, const std::function<bool()>& condition,
               const std::function<void()>& meanwhile = {},
               std::source_location where = std::source_location::current());

// A thread of the test's own, for work that may get stuck in the library. Its join first waits, as `eventually`
// does, for the work to end, so that work which never ends fails the test with a message that names it, at the
// join; should the join then hang, the run ends after kPatience. If the test has not joined it, it is joined as it
// is destroyed, and the failure is put where it was started.
class TestThread {
public:
    TestThread(std::string_view work, std::function<void()> body,
               std::source_location where = std::source_location::current());
    TestThread(TestThread&&) = default;
    TestThread& operator=(TestThread&&) = delete;
    ~TestThread();

    void join(std::source_location where = std::source_location::current());

private:
    std::string m_work;
    std::source_location m_started;
    // Shared with the thread, so that it stays where the thread sets it when this object moves.
    std::shared_ptr<std::atomic<bool>> m_hasEnded = std::make_shared<std::atomic<bool>>(false);
    std::thread m_thread;
};
