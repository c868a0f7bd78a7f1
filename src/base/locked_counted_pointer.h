#pragma once

#include "base/corvane_mutex.h"
#include "base/counted_pointer.h"

#include <memory>
#include <mutex>

// A CountedPtr whose copies may live on different threads. One mutex for each T covers every copy,
// assignment and release, so one thread may also copy a pointer while another assigns to it. The object
// is deleted under that mutex.
template <class T>
class LockedCountedPtr {
public:
    LockedCountedPtr() = default;
    explicit LockedCountedPtr(T* p) : m_pointer(p) {}
    explicit LockedCountedPtr(std::unique_ptr<T> p) : m_pointer(std::move(p)) {}
    LockedCountedPtr(const LockedCountedPtr& other) : m_pointer(other.share()) {}
    LockedCountedPtr(LockedCountedPtr&&) noexcept = default;

    ~LockedCountedPtr()
    {
        if (!m_pointer.isMovedFrom()) {
            const std::lock_guard guard(s_mutex);
            release();
        }
    }

    LockedCountedPtr& operator=(const LockedCountedPtr& other) // NOLINT(bugprone-unhandled-self-assignment)
    {
        const std::lock_guard guard(s_mutex);
        m_pointer = other.m_pointer;
        return *this;
    }

    void reset(T* p)
    {
        const std::lock_guard guard(s_mutex);
        m_pointer.reset(p);
    }

    int32_t useCount() const
    {
        const std::lock_guard guard(s_mutex);
        return m_pointer.useCount();
    }

    T* get() const { return m_pointer.get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

protected:
    // Gives up this reference now, and leaves the destructor nothing to do. The caller holds s_mutex.
    void release() { const CountedPtr<T> released(std::move(m_pointer)); }

    static inline CorvaneMutex s_mutex;
    CountedPtr<T> m_pointer;

private:
    CountedPtr<T> share() const
    {
        const std::lock_guard guard(s_mutex);
        return m_pointer;
    }
};
