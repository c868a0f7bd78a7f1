#pragma once

#include "chain/operating_system_services.h"
#include "platform/win32.h"

// A semaphore with room for one, since a Windows mutex can be given up only by the thread that took it.
class MutexImpl final : public OperatingSystem::Mutex {
public:
    MutexImpl();
    ~MutexImpl() override;
    MutexImpl(const MutexImpl&) = delete;
    MutexImpl& operator=(const MutexImpl&) = delete;

    void lock() override;
    void unlock() override;
    bool tryLock(uint32_t milliseconds) override;

private:
    HANDLE m_mutexHandle;
};
