#pragma once

#include "base/counted_pointer.h"
#include "chain/memory_managed.h"
#include "chain/operating_system_services.h"

#include <corvane/corvane.h>

#include <memory>

// Keeps the event registrations, and one thread that polls for them for as long as there are any.
class CorvaneEventSource {
public:
    CorvaneEventSource(const CorvaneEventSource&) = delete;
    CorvaneEventSource& operator=(const CorvaneEventSource&) = delete;

    CORVANE_STATUS registerCallback(const _CORVANE_REG_EVENT* registration);
    CORVANE_STATUS unregisterCallback(const _CORVANE_DEREG_EVENT* name);

protected:
    struct Entry {
        _CORVANE_REG_EVENT m_registration;
        CountedPtr<MemoryManaged> m_snapshot; // null until the first poll
        OperatingSystem::TimeService::TimeStamp m_lastPoll;
    };

    CorvaneEventSource();
    virtual ~CorvaneEventSource();

    void setSourceHandle(uint32_t handle) { m_sourceHandle = handle; }

    // Polls for one registration, under the event lock: replaces its snapshot and, unless this is its
    // first, reports what changed. False for a kind of event that does not exist.
    virtual bool onChange(Entry* entry) = 0;

    template <class E>
    void report(E* record, const Entry& entry) const
    {
        const _CORVANE_REG_EVENT& registration = entry.m_registration;
        registration.callback(registration.eventKind, m_sourceHandle, record, registration.context);
    }

private:
    struct PollState;
    struct Arg;

    bool startPolling();
    static void pollThread(OperatingSystem::AsynExecutor::NoStackArg* arg) noexcept;

    uint32_t m_sourceHandle = 0;
    std::shared_ptr<PollState> m_state;
};
