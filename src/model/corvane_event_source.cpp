/*
 * Polls registered events from one background thread for as long as there are any.
 * registerCallback adds an entry and starts the thread if none is running; the thread then
 * alternates between a pass over the entries and a pause. An empty list is the signal to end, and
 * unlocking m_wakeUp cuts the pause short. Source and thread share a PollState, whose m_lock
 * guards the entries, the interval and the thread flag.
 */
#include "model/corvane_event_source.h"

#include "base/guarded.h"
#include "chain/operating_system_interface.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <optional>

using OperatingSystem::AsynExecutor;
using OperatingSystem::OsInterface;

namespace {
// Both are in seconds and act as upper limits: a registration with a shorter period brings the
// interval down to its own.
constexpr uint32_t kInitialInterval = 100000;
constexpr uint32_t kIntervalAfterRemoval = 10000;
} // namespace

// Shared with the poll thread, which may outlast the source.
struct CorvaneEventSource::PollState {
    explicit PollState(CorvaneEventSource* source) : m_source(source) {}

    // Event kind and context together identify a registration. The caller must hold m_lock.
    std::list<Entry>::iterator find(uint32_t eventKind, uint32_t context)
    {
        return std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
            return entry.m_registration.eventKind == eventKind && entry.m_registration.context == context;
        });
    }

    // Polls the registrations that are due. Gives the seconds until the next pass, or nothing when the
    // thread is to end.
    std::optional<uint32_t> pass()
    {
        // Held while onChange runs as well, so registering and unregistering on other threads wait
        // for the pass to end.
        const std::lock_guard guard(*m_lock);
        if (m_entries.empty()) {
            // Cleared under the lock that registerCallback holds when it reads the flag, so a new
            // registration either finds a thread that will still serve it or starts another.
            m_hasThread = false;
            return std::nullopt;
        }
        m_wakeUp->tryLock(0); // This pass answers any wake-up so far.

        const auto start = m_clock->now();
        // Take an interval of 10 and a period of 25. An entry polled 10 seconds ago is skipped, as
        // 20 is below 25. At 20 seconds the sum is 30 and it is polled, 5 seconds early instead of
        // 5 late.
        for (Entry& entry : m_entries) {
            // Due now if the next pass would be too late.
            if (m_clock->elapsedSeconds(entry.m_lastPoll) + m_interval < entry.m_registration.period)
                continue;
            // Set before the poll, so that one that fails also waits for its next turn.
            entry.m_lastPoll = m_clock->now();
            // A poll that fails costs its own events, not the thread.
            guarded([&] {
                m_source->onChange(&entry);
                return kCVSInfoNoErr;
            });
        }
        // Time spent polling comes off the pause. The inner minimum keeps the unsigned subtraction
        // from wrapping: an interval of 10 and a pass of 12 seconds give 0.
        return m_interval - std::min(m_interval, m_clock->elapsedSeconds(start));
    }

    CorvaneEventSource* const m_source;
    const LockedCountedPtr<OperatingSystem::TimeService> m_clock = OsInterface::instance()->createTimeService();
    const CountedPtr<OperatingSystem::Mutex> m_wakeUp = OsInterface::instance()->createMutex(); // unlock to wake

    const CountedPtr<OperatingSystem::Mutex> m_lock = OsInterface::instance()->createMutex();
    std::list<Entry> m_entries;
    uint32_t m_interval = kInitialInterval;
    bool m_hasThread = false;
};

struct CorvaneEventSource::Arg : AsynExecutor::NoStackArg {
    explicit Arg(std::shared_ptr<PollState> state) : m_state(std::move(state)) {}
    std::shared_ptr<PollState> m_state;
};

CorvaneEventSource::CorvaneEventSource() : m_state(std::make_shared<PollState>(this)) {}

CorvaneEventSource::~CorvaneEventSource()
{
    const std::lock_guard guard(*m_state->m_lock);
    // The thread is not waited for. It finds the list empty on its next pass and ends without
    // using m_source, and its own share keeps the PollState alive until then. The unlock brings
    // that pass forward.
    m_state->m_entries.clear();
    m_state->m_wakeUp->unlock();
}

CORVANE_STATUS CorvaneEventSource::registerCallback(const _CORVANE_REG_EVENT* registration)
{
    PollState& state = *m_state;
    const std::lock_guard guard(*state.m_lock);
    if (!registration->callback || state.find(registration->eventKind, registration->context) != state.m_entries.end())
        return kCVSErrRequestFailed;

    // Built apart, so that nothing can fail once it is registered.
    std::list<Entry> added{{*registration, {}, state.m_clock->now()}};
    // A first call on the entry while it is still outside the list. If it gives false, the
    // registration is refused and nothing has changed.
    if (!onChange(&added.front()))
        return kCVSErrRequestFailed;
    // A new thread may start at once, but its first pass waits for m_lock, which is held here
    // until the entry is in the list. Otherwise it could find the list empty and end.
    if (!state.m_hasThread && !startPolling())
        return kCVSErrGeneral;

    state.m_entries.splice(state.m_entries.end(), added);
    state.m_interval = std::min(state.m_interval, uint32_t{registration->period});
    return kCVSInfoNoErr;
}

CORVANE_STATUS CorvaneEventSource::unregisterCallback(const _CORVANE_DEREG_EVENT* name)
{
    PollState& state = *m_state;
    const std::lock_guard guard(*state.m_lock);
    const auto entry = state.find(name->eventKind, name->context);
    if (entry == state.m_entries.end())
        return kCVSErrRequestFailed;

    // Only the removal of a shortest period can change the interval. With periods of 60 and 300,
    // removing the 300 leaves 60, and removing the 60 gives 300.
    const bool setThePace = entry->m_registration.period == state.m_interval;
    state.m_entries.erase(entry);
    if (setThePace) {
        state.m_interval = kIntervalAfterRemoval;
        for (const Entry& other : state.m_entries)
            state.m_interval = std::min(state.m_interval, uint32_t{other.m_registration.period});
    }
    // Lets the thread end now and not after the rest of its pause.
    if (state.m_entries.empty())
        state.m_wakeUp->unlock();
    return kCVSInfoNoErr;
}

// Call with m_lock held, since it sets m_hasThread.
bool CorvaneEventSource::startPolling()
{
    const auto exe = OsInterface::instance()->createAsynExecutor();
    CV_ASSERT(exe.get());

    auto arg = std::make_unique<Arg>(m_state);
    // If the thread does not start, arg still owns the share and frees it.
    if (exe->execute(pollThread, arg.get(), true, AsynExecutor::kWithoutWaiting) == AsynExecutor::kNotStarted)
        return false;
    arg.release(); // NOLINT(bugprone-unused-return-value): the thread has it
    m_state->m_hasThread = true;
    return true;
}

void CorvaneEventSource::pollThread(AsynExecutor::NoStackArg* arg) noexcept
{
    const std::unique_ptr<Arg> own(static_cast<Arg*>(arg));
    PollState& state = *own->m_state;
    // A pause of 0 is still a value and leads straight to another pass; only an empty result ends
    // the loop. The wait is cut short by an unlock, and the next pass runs the same way whether it
    // was woken or timed out.
    while (const auto pause = state.pass())
        state.m_wakeUp->tryLock(*pause * 1000);
}
