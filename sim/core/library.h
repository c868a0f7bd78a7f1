#pragma once

#include "platform/win32.h"

#include <corvane/corvane.h>

namespace sim {

// How much of Windows the server stands in for. The native builds have no other Windows, and always get all.
enum class Simulate { kEverything, kAllButTheRegistry, kNothing };

// The unmodified corvane.dll, freshly loaded and running on the current Server.
class Library {
public:
    explicit Library(Simulate scope = Simulate::kEverything);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // FreeLibrary. The DLL stays for as long as one of its own threads runs.
    void release();

    static bool isLoaded();
    // False when the DLL is still there after a generous wait.
    static bool waitUntilUnloaded();

    HMODULE module() const { return m_module; }

    decltype(&CorvaneInitStatus) initStatus;
    decltype(&CorvaneGetVersion) getVersion;
    decltype(&CorvaneOpenObject) openObject;
    decltype(&CorvaneCloseObject) closeObject;
    decltype(&CorvaneEnumObject) enumObject;
    decltype(&CorvaneGetObjectInfo) getObjectInfo;
    decltype(&CorvaneSetObjectInfo) setObjectInfo;
    decltype(&CorvaneControlObject) controlObject;
    decltype(&CorvaneLockObject) lockObject;
    decltype(&CorvaneUnlockObject) unlockObject;
    decltype(&CorvaneRegisterObject) registerObject;
    decltype(&CorvaneUnregisterObject) unregisterObject;
    decltype(&CorvaneOption) option;

private:
    HMODULE m_module;
};

} // namespace sim
