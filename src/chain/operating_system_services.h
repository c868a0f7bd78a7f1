#pragma once

#include <cstdint>

namespace OperatingSystem {

// A lock that belongs to no thread: one thread may take it and another give it up, which also makes it
// a signal. It is not recursive.
class Mutex {
public:
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // False when the lock did not come free in time.
    virtual bool tryLock(uint32_t milliseconds) = 0;
    virtual ~Mutex() = default;
};

// Runs a routine, on the caller's thread or on a new one. The executor may go while its worker runs.
class AsynExecutor {
public:
    // The base of a routine's argument, which lives on the heap since a worker can outlast its caller.
    class NoStackArg {
    public:
        virtual ~NoStackArg() = default;
    };

    using Routine = void (*)(NoStackArg*) noexcept;

    enum Result {
        kCompleted = 0,
        kStillRunning = 1, // the argument now belongs to the worker
        kNotStarted = 2,   // the routine did not run, and the argument is still the caller's
    };

    static constexpr int kOnThisThread = -1;
    static constexpr int kWithoutWaiting = 0;

    // `timeoutSeconds` is one of the two constants, or how long to wait for a new thread. `deleteArg`
    // takes effect only with kCompleted.
    virtual Result execute(Routine fn, NoStackArg* arg, bool deleteArg, int timeoutSeconds) = 0;
    virtual ~AsynExecutor() = default;
};

// A clock in whole seconds.
class TimeService {
public:
    // In UTC. It opens every public event record, byte for byte.
    struct TimeStamp {
        uint16_t m_year;
        uint16_t m_month;
        uint16_t m_day;
        uint16_t m_hour;
        uint16_t m_minute;
        uint16_t m_second;
        uint32_t m_time; // since 1970
    };

    virtual TimeStamp now() = 0;
    // Wraps around when the clock has been set back.
    virtual uint32_t elapsedSeconds(const TimeStamp& since) = 0;
    // False, at once, for less than one second.
    virtual bool sleepSeconds(int seconds) = 0;
    virtual ~TimeService() = default;
};

} // namespace OperatingSystem
