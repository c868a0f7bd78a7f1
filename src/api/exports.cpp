#include "base/guarded.h"
#include "base/singleton.h"
#include "model/corvane_root.h"
#include "platform/win32.h"

#include <corvane/corvane.h>

#include <atomic>
#include <functional>

namespace {

std::atomic<bool> s_initStatusCalled{false};

// Runs one operation on the object behind a handle.
template <class Operation, class... Arguments>
CORVANE_STATUS onObject(CORVANE_HANDLE handle, Operation operation, Arguments... arguments) noexcept
{
    return guarded([&] {
        CorvaneAPIInterface* object = handle ? handle : CorvaneRoot::instance();
        if (!CorvaneAPIInterface::isValidHandle(object))
            return kCVSErrInvalidHandle;
        return std::invoke(operation, object, arguments...);
    });
}

// On FreeLibrary no thread of ours is left to wait for, since each one keeps the DLL loaded. At process
// exit they have been killed, locks and all, and Windows is about to free everything anyway.
void onProcessDetach(bool processIsExiting)
{
    g_processIsExiting = processIsExiting;
    if (s_initStatusCalled && !processIsExiting)
        CorvaneRoot::destroyInstance();
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void* reserved)
{
    if (reason == DLL_PROCESS_DETACH)
        onProcessDetach(reserved != nullptr);
    return TRUE;
}

CORVANE_STATUS CorvaneInitStatus()
{
    s_initStatusCalled = true;
    const CORVANE_STATUS status = guarded([] {
        CorvaneRoot::instance();
        return kCVSInfoNoErr;
    });
    return status == kCVSInfoNoErr ? kCVSInfoNoErr : kCVSErrGeneral;
}

CORVANE_STATUS CorvaneOpenObject(CORVANE_HANDLE handle, CORVANE_U32 typeAndFlags, CORVANE_HANDLE* out, CORVANE_U32,
                                 CORVANE_U32)
{
    return onObject(handle, &CorvaneAPIInterface::openObject, typeAndFlags, out);
}

CORVANE_STATUS CorvaneCloseObject(CORVANE_HANDLE handle)
{
    return onObject(handle, &CorvaneAPIInterface::closeObject);
}

CORVANE_STATUS CorvaneEnumObject(CORVANE_HANDLE handle, CORVANE_U32 typeAndFlags, CORVANE_U32 index,
                                 CORVANE_HANDLE* out, CORVANE_U32, CORVANE_U32)
{
    return onObject(handle, &CorvaneAPIInterface::enumObject, typeAndFlags, index, out);
}

CORVANE_STATUS CorvaneGetObjectInfo(CORVANE_HANDLE handle, CORVANE_U32 code, CORVANE_U32 arg, void* buffer,
                                    CORVANE_U32* size)
{
    return onObject(handle, &CorvaneAPIInterface::getObjectInfo, code, arg, buffer, size);
}

CORVANE_STATUS CorvaneSetObjectInfo(CORVANE_HANDLE handle, CORVANE_U32 code, CORVANE_U32, void* buffer,
                                    CORVANE_U32* size)
{
    return onObject(handle, &CorvaneAPIInterface::setObjectInfo, code, buffer, size);
}

CORVANE_STATUS CorvaneControlObject(CORVANE_HANDLE handle, CORVANE_U32 code, CORVANE_U32 arg, void* buffer,
                                    CORVANE_U32* size, CORVANE_U32, ...)
{
    return onObject(handle, &CorvaneAPIInterface::controlObject, code, arg, buffer, size);
}

CORVANE_STATUS CorvaneLockObject(CORVANE_HANDLE handle, CORVANE_U32, CORVANE_U32)
{
    return onObject(handle, &CorvaneAPIInterface::lockObject);
}

CORVANE_STATUS CorvaneUnlockObject(CORVANE_HANDLE handle, CORVANE_U32, CORVANE_U32)
{
    return onObject(handle, &CorvaneAPIInterface::unlockObject);
}

CORVANE_STATUS CorvaneRegisterObject(CORVANE_HANDLE handle, CORVANE_U32, CORVANE_U32, CORVANE_U32)
{
    return onObject(handle, &CorvaneAPIInterface::registerObject);
}

CORVANE_STATUS CorvaneUnregisterObject(CORVANE_HANDLE handle)
{
    return onObject(handle, &CorvaneAPIInterface::unregisterObject);
}

CORVANE_STATUS CorvaneOption()
{
    return kCVSErrNotSupported;
}
