#include "os/mutex.h"

#include "base/assertion.h"

MutexImpl::MutexImpl()
{
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    m_mutexHandle = CreateSemaphoreA(&inheritable, 1, 1, nullptr);
    CV_ASSERT(m_mutexHandle != 0);
}

MutexImpl::~MutexImpl()
{
    CloseHandle(m_mutexHandle);
}

void MutexImpl::lock()
{
    WaitForSingleObject(m_mutexHandle, INFINITE);
}

void MutexImpl::unlock()
{
    ReleaseSemaphore(m_mutexHandle, 1, nullptr);
}

bool MutexImpl::tryLock(uint32_t milliseconds)
{
    // A wait that failed must not pass for a worker that finished.
    return WaitForSingleObject(m_mutexHandle, milliseconds) == WAIT_OBJECT_0;
}
