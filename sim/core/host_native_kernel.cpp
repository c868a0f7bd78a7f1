// Windows' locks, threads and clock, on POSIX. Each object has a lock of its own and no table lists them,
// so that they order no more than the real ones do and hide no race from the thread sanitizer.

#include "sim/core/host.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csetjmp>
#include <ctime>
#include <list>
#include <mutex>
#include <thread>

namespace {

std::atomic<size_t> s_objectCount{0};
thread_local DWORD t_lastError = 0;

struct KernelObject {
    KernelObject() { s_objectCount.fetch_add(1, std::memory_order_relaxed); }
    virtual ~KernelObject() { s_objectCount.fetch_sub(1, std::memory_order_relaxed); }
    virtual bool wait(DWORD /*milliseconds*/) { std::abort(); }
};

struct Mutex : KernelObject {
    bool wait(DWORD) override
    {
        mutex.lock();
        return true;
    }

    std::recursive_mutex mutex;
};

// Serves its waiters in order, as Windows does. A thread that takes it in a tight loop starves no other.
class Semaphore : public KernelObject {
public:
    Semaphore(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}

    bool wait(DWORD milliseconds) override
    {
        std::unique_lock guard(m_mutex);
        const auto place = m_queue.emplace(m_queue.end());
        const auto isMyTurn = [&] { return m_count > 0 && place == m_queue.begin(); };
        if (milliseconds == INFINITE)
            m_changed.wait(guard, isMyTurn);
        const bool acquired = m_changed.wait_for(guard, std::chrono::milliseconds(milliseconds), isMyTurn);
        m_count -= acquired ? 1 : 0;
        m_queue.erase(place);
        m_changed.notify_all();
        return acquired;
    }

    bool release(LONG count)
    {
        const std::lock_guard guard(m_mutex);
        if (m_count + count > m_maximum)
            return false;
        m_count += count;
        m_changed.notify_all();
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<char> m_queue;
    LONG m_count;
    LONG m_maximum;
};

pthread_mutex_t* mutexIn(CRITICAL_SECTION* section)
{
    static_assert(sizeof(pthread_mutex_t) <= sizeof *section);
    return reinterpret_cast<pthread_mutex_t*>(section);
}

// FreeLibraryAndExitThread jumps out of the library's code, to where that code may be unmapped.
thread_local std::jmp_buf t_threadExit;
thread_local HMODULE t_moduleToFree = nullptr;

void runThread(LPTHREAD_START_ROUTINE routine, void* argument)
{
    if (setjmp(t_threadExit) == 0)
        routine(argument);
    else
        sim::host::freeLibrary(t_moduleToFree);
}

} // namespace

namespace sim::host {

BOOL closeHandle(HANDLE handle)
{
    delete static_cast<KernelObject*>(handle);
    return TRUE;
}

DWORD waitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return static_cast<KernelObject*>(handle)->wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

HANDLE createThread(LPTHREAD_START_ROUTINE routine, void* argument, DWORD*)
{
    std::thread(runThread, routine, argument).detach();
    return new KernelObject;
}

size_t handleCount()
{
    return s_objectCount;
}

} // namespace sim::host

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

HANDLE CreateMutexA(SECURITY_ATTRIBUTES*, BOOL, const char*)
{
    return new Mutex;
}

BOOL ReleaseMutex(HANDLE mutex)
{
    static_cast<Mutex*>(mutex)->mutex.unlock();
    return TRUE;
}

HANDLE CreateSemaphoreA(SECURITY_ATTRIBUTES*, LONG count, LONG maximum, const char*)
{
    return new Semaphore(count, maximum);
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG count, LONG*)
{
    return static_cast<Semaphore*>(semaphore)->release(count);
}

void InitializeCriticalSection(CRITICAL_SECTION* section)
{
    pthread_mutexattr_t recursive;
    pthread_mutexattr_init(&recursive);
    pthread_mutexattr_settype(&recursive, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutexIn(section), &recursive);
    pthread_mutexattr_destroy(&recursive);
}

void DeleteCriticalSection(CRITICAL_SECTION* section)
{
    pthread_mutex_destroy(mutexIn(section));
}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    pthread_mutex_lock(mutexIn(section));
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section)
{
    return pthread_mutex_trylock(mutexIn(section)) == 0;
}

void LeaveCriticalSection(CRITICAL_SECTION* section)
{
    pthread_mutex_unlock(mutexIn(section));
}

void FreeLibraryAndExitThread(HMODULE module, DWORD)
{
    t_moduleToFree = module;
    std::longjmp(t_threadExit, 1);
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime)
{
    constexpr std::time_t kSecondsFrom1601To1970 = 11'644'473'600;
    const int64_t ticks = int64_t{fileTime->dwHighDateTime} << 32 | fileTime->dwLowDateTime;
    const std::time_t seconds = ticks / 10'000'000 - kSecondsFrom1601To1970;

    std::tm utc{};
    gmtime_r(&seconds, &utc);
    const auto word = [](int value) { return static_cast<WORD>(value); };
    *systemTime = {word(utc.tm_year + 1900), word(utc.tm_mon + 1), word(utc.tm_wday), word(utc.tm_mday),
                   word(utc.tm_hour),        word(utc.tm_min),     word(utc.tm_sec)};
    return TRUE;
}
