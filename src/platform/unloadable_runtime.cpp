// MinGW's C++ runtime gets its one-time initialisation and its thread-local storage from winpthreads,
// which was not written to be unloaded: every load of a DLL that links it leaks a TLS slot and two
// handles for each calling thread, and the process aborts once the slots run out. The linker sends the
// runtime's five calls here instead (see CMakeLists.txt).

#include "platform/win32.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace __gnu_cxx {
void __freeres() noexcept;
}

extern "C" int __mingwthr_key_dtor(DWORD key, void (*destructor)(void*));
extern "C" int __mingwthr_remove_key_dtor(DWORD key);

namespace {

enum OnceState : pthread_once_t { kNotRun = PTHREAD_ONCE_INIT, kRunning, kDone };

// The runtime makes one key, for all its thread-local variables, and never deletes it.
std::atomic<DWORD> s_runtimeKey{TLS_OUT_OF_INDEXES};

} // namespace

extern "C" {

int __wrap_pthread_once(pthread_once_t* once, void (*initialise)())
{
    const std::atomic_ref state(*once);
    pthread_once_t expected = kNotRun;
    if (state.compare_exchange_strong(expected, kRunning)) {
        initialise();
        state = kDone;
    }
    while (state != kDone)
        Sleep(1);
    return 0;
}

int __wrap_pthread_key_create(pthread_key_t* key, void (*destructor)(void*))
{
    *key = TlsAlloc();
    if (*key == TLS_OUT_OF_INDEXES)
        return EAGAIN;
    s_runtimeKey = *key;
    return destructor ? __mingwthr_key_dtor(*key, destructor) : 0;
}

int __wrap_pthread_key_delete(pthread_key_t key)
{
    DWORD expected = key;
    s_runtimeKey.compare_exchange_strong(expected, TLS_OUT_OF_INDEXES);
    __mingwthr_remove_key_dtor(key);
    return TlsFree(key) ? 0 : EINVAL;
}

void* __wrap_pthread_getspecific(pthread_key_t key)
{
    const DWORD error = GetLastError();
    void* value = TlsGetValue(key);
    SetLastError(error);
    return value;
}

int __wrap_pthread_setspecific(pthread_key_t key, const void* value)
{
    return TlsSetValue(key, const_cast<void*>(value)) ? 0 : EINVAL;
}
}

namespace {

struct RuntimeReleaser {
    ~RuntimeReleaser()
    {
        if (const DWORD key = s_runtimeKey; key != TLS_OUT_OF_INDEXES)
            __wrap_pthread_key_delete(key);
        __gnu_cxx::__freeres(); // the reserve for throwing when memory has run out
    }
};

// Built before all of the library's own globals, so as to be destroyed after them.
[[gnu::init_priority(101)]] const RuntimeReleaser s_releaser;

} // namespace
