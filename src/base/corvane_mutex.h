#pragma once

#include <cstdint>

// A recursive kernel mutex. A static one may still be locked after its destructor has run, which then
// does nothing: the chain's head is released after all of them.
class CorvaneMutex {
public:
    CorvaneMutex();
    ~CorvaneMutex();
    CorvaneMutex(const CorvaneMutex&) = delete;
    CorvaneMutex& operator=(const CorvaneMutex&) = delete;

    void lock();
    void unlock();

private:
    class Impl;

    static constexpr uint32_t MUTEX_ALIVE = 0xAC7F3E8B;
    static constexpr uint32_t MUTEX_DEAD = 0xDEADDEAD;

    // Volatile, or the compiler would drop the destructor's store as dead.
    volatile uint32_t m_state = MUTEX_ALIVE;
    Impl* m_pImpl;
};
