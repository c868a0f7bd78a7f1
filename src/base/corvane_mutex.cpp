#include "base/corvane_mutex.h"

#include "base/assertion.h"
#include "platform/win32.h"

class CorvaneMutex::Impl {
public:
    Impl()
    {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        m_mutexHandle = CreateMutexA(&inheritable, FALSE, nullptr);
        CV_ASSERT(m_mutexHandle != 0);
    }

    ~Impl() { CloseHandle(m_mutexHandle); }

    // A mutex that its owner abandoned is ours too, so the result of the wait changes nothing.
    void lock() { WaitForSingleObject(m_mutexHandle, INFINITE); }
    void unlock() { ReleaseMutex(m_mutexHandle); }

private:
    HANDLE m_mutexHandle;
};

CorvaneMutex::CorvaneMutex() : m_pImpl(new Impl) {}

CorvaneMutex::~CorvaneMutex()
{
    if (m_state == MUTEX_DEAD)
        return;
    delete m_pImpl;
    m_state = MUTEX_DEAD;
}

void CorvaneMutex::lock()
{
    if (m_state != MUTEX_DEAD)
        m_pImpl->lock();
}

void CorvaneMutex::unlock()
{
    if (m_state != MUTEX_DEAD)
        m_pImpl->unlock();
}
