#pragma once

#include <cstdint>
#include <memory>
#include <utility>

// Shared ownership through a separately allocated count. It takes no lock: the pointers that share one
// count must be copied and dropped by one thread at a time. An object is wrapped once, when it is made.
template <class T>
class CountedPtr {
public:
    CountedPtr() : CountedPtr(nullptr) {}
    // Takes `p` over even when there is no memory for its count: it is then deleted, and std::bad_alloc thrown.
    explicit CountedPtr(T* p) : m_p(p), m_count(countFor(p)) {}
    explicit CountedPtr(std::unique_ptr<T> p) : CountedPtr(p.release()) {}

    CountedPtr(const CountedPtr& other) : m_p(other.m_p), m_count(other.m_count) { ++*m_count; }

    // Leaves `other` without a count, fit only to be destroyed or assigned to.
    CountedPtr(CountedPtr&& other) noexcept
        : m_p(std::exchange(other.m_p, nullptr)), m_count(std::exchange(other.m_count, nullptr))
    {}

    ~CountedPtr() { release(); }

    CountedPtr& operator=(const CountedPtr& other) // NOLINT(bugprone-unhandled-self-assignment): same count
    {
        if (m_count != other.m_count) {
            // `other` may live inside the object that is about to go.
            CountedPtr taken(other);
            release();
            m_p = std::exchange(taken.m_p, nullptr);
            m_count = std::exchange(taken.m_count, nullptr);
        }
        return *this;
    }

    void reset(T* p)
    {
        if (p == m_p)
            return;
        if (*m_count > 1) {
            int32_t* const fresh = countFor(p);
            --*std::exchange(m_count, fresh);
        } else {
            delete m_p;
        }
        m_p = p;
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    int32_t useCount() const { return *m_count; }
    bool isMovedFrom() const { return !m_count; }

private:
    // A new object's count. Nobody else owns the object yet, so it goes when the count cannot be made.
    static int32_t* countFor(T* p)
    {
        try {
            return new int32_t(1);
        } catch (...) {
            delete p;
            throw;
        }
    }

    void release()
    {
        if (m_count && --*m_count == 0) {
            delete m_p;
            delete m_count;
        }
    }

    T* m_p;
    int32_t* m_count;
};
