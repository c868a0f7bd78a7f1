#pragma once

#include <condition_variable>
#include <mutex>

namespace sim {

// Holds every thread that reaches it until it is opened: the way to make a request hang.
class Gate {
public:
    void pass()
    {
        std::unique_lock guard(m_mutex);
        m_reached = true;
        m_changed.notify_all();
        m_changed.wait(guard, [&] { return m_open; });
    }

    // A test waits for this with a bound, since the thread it waits for may never come.
    bool isReached()
    {
        const std::lock_guard guard(m_mutex);
        return m_reached;
    }

    void open()
    {
        const std::lock_guard guard(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_reached = false;
    bool m_open = false;
};

} // namespace sim
