#include "chain/operating_system_interface.h"
#include "sim/core/gate.h"
#include "tests/support/server_test.h"
#include "tests/support/waiting.h"

#include <atomic>
#include <ctime>
#include <thread>

using OperatingSystem::AsynExecutor;
using OperatingSystem::OsInterface;

namespace {

struct Job : AsynExecutor::NoStackArg {
    static inline std::atomic<int> deleted{0};
    ~Job() override { ++deleted; }

    static void run(AsynExecutor::NoStackArg* arg) noexcept
    {
        auto* job = static_cast<Job*>(arg);
        job->gate.pass();
        job->done = true;
    }

    sim::Gate gate;
    std::atomic<bool> done{false};
};

AsynExecutor::Result execute(Job* job, int timeout)
{
    // The executor goes at once, while its worker may still run.
    return OsInterface::instance()->createAsynExecutor()->execute(Job::run, job, true, timeout);
}

TEST(Executor, DeletesTheArgumentOfACallThatCompleted)
{
    for (const int timeout : {-1, 30}) {
        auto* job = new Job;
        job->gate.open();
        Job::deleted = 0;
        EXPECT_EQ(execute(job, timeout), 0);
        EXPECT_EQ(Job::deleted, 1);
    }
    EXPECT_TRUE(logText().find("  \"--- dftWinos::Deleting noStackArg ---\" = --- dftWinos::Deleting noStackArg ---") !=
                std::string::npos);
}

TEST(Executor, LeavesTheArgumentToAWorkerItDidNotWaitFor)
{
    for (const int timeout : {0, 1}) {
        Job job;
        Job::deleted = 0;
        EXPECT_EQ(execute(&job, timeout), 1);
        job.gate.open();
        eventually("the worker to finish", [&] { return job.done.load(); });
        EXPECT_EQ(Job::deleted, 0);
    }
}

TEST(OsMutex, CanBeGivenUpByAnotherThread)
{
    const auto mutex = OsInterface::instance()->createMutex();
    mutex->lock();
    EXPECT_FALSE(mutex->tryLock(0));
    std::jthread([&] { mutex->unlock(); }).join();
    EXPECT_TRUE(mutex->tryLock(0));
}

TEST(Clock, GivesOneInstantInBothForms)
{
    const auto clock = OsInterface::instance()->createTimeService();
    const std::time_t before = std::time(nullptr);
    auto stamp = clock->now();
    const std::time_t seconds = stamp.m_time;
    EXPECT_TRUE(before <= seconds && seconds <= std::time(nullptr));

    const std::tm utc = *std::gmtime(&seconds);
    EXPECT_EQ(
        std::vector<int>({stamp.m_year, stamp.m_month, stamp.m_day, stamp.m_hour, stamp.m_minute, stamp.m_second}),
        std::vector<int>({utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec}));

    EXPECT_FALSE(clock->sleepSeconds(0));
    EXPECT_FALSE(clock->sleepSeconds(-3));
    stamp.m_time += 1000;
    EXPECT_GE(clock->elapsedSeconds(stamp), 0U - 1000);
}

} // namespace
