#pragma once

#include "platform/critical_section.h"

#include <atomic>
#include <mutex>

// Set by DllMain when the process is ending. Every other thread has then been killed wherever it stood,
// so nothing that they could have been using may be locked or taken apart.
inline std::atomic<bool> g_processIsExiting{false};

// A global that holds one T: built once by whichever thread first asks for it, and destroyed when the
// DLL is unloaded from a process that lives on.
template <class T>
class Singleton {
public:
    ~Singleton()
    {
        if (!g_processIsExiting)
            delete m_instance.load();
    }

    T& get()
    {
        if (T* instance = m_instance)
            return *instance;
        const std::lock_guard guard(m_lock);
        if (!m_instance)
            m_instance = new T;
        return *m_instance;
    }

private:
    CriticalSection m_lock;
    std::atomic<T*> m_instance{nullptr};
};
