#pragma once

#include "base/corvane_mutex.h"
#include "base/signature.h"
#include "base/singleton.h"

#include <corvane/corvane.h>

#include <cstdint>
#include <set>
#include <string>

// The base of everything a caller can hold: the root, a device class or a schema object. Its address is
// its handle. No API object is destroyed before the root is, so a handle that was valid stays valid.
class CorvaneAPIInterface {
public:
    virtual ~CorvaneAPIInterface();
    CorvaneAPIInterface(const CorvaneAPIInterface&) = delete;
    CorvaneAPIInterface& operator=(const CorvaneAPIInterface&) = delete;

    // Safe for any address at all.
    static bool isValidHandle(CorvaneAPIInterface* handle);

    virtual CORVANE_STATUS openObject(uint32_t typeAndFlags, CorvaneAPIInterface** out);
    virtual CORVANE_STATUS closeObject();
    virtual CORVANE_STATUS enumObject(uint32_t typeAndFlags, uint32_t index, CorvaneAPIInterface** out);
    virtual CORVANE_STATUS getObjectInfo(uint32_t code, uint32_t arg, void* buffer, uint32_t* size);
    virtual CORVANE_STATUS controlObject(uint32_t code, uint32_t arg, void* buffer, uint32_t* size);
    virtual CORVANE_STATUS lockObject() { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS unlockObject() { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS setObjectInfo(uint32_t code, void* buffer, uint32_t* size);
    virtual CORVANE_STATUS registerObject() { return kCVSErrNotSupported; }
    virtual CORVANE_STATUS unregisterObject() { return kCVSErrNotSupported; }

    // The object, from this one down, that a device text stands for. It discovers nothing.
    virtual CorvaneAPIInterface* findObject(const std::string& deviceText) = 0;

    // kCVSErrNoDevice once the last discovery has missed the object's device.
    virtual CORVANE_STATUS status() const { return kCVSInfoNoErr; }

protected:
    CorvaneAPIInterface();

    bool isInvariant() const { return m_signature.isSigned(); }

    static CORVANE_OBJECT_TYPE typeOf(uint32_t typeAndFlags) { return typeAndFlags & ~CV_FLAG_REFRESH; }
    static bool asksForRefresh(uint32_t typeAndFlags) { return (typeAndFlags & CV_FLAG_REFRESH) != 0; }

    // Whether the caller's buffer holds a T. `*status` is the answer if the request ends here.
    template <class T>
    static bool checkInfoSize(const void* buffer, const uint32_t* size, CORVANE_STATUS* status)
    {
        if (!buffer || !size)
            *status = kCVSErrRequestFailed;
        else if (*size < sizeof(T))
            *status = kCVSInfoBufferTooSmall;
        else
            *status = *size == sizeof(T) ? kCVSInfoNoErr : kCVSInfoBufferTooLarge;
        return *status == kCVSInfoNoErr || *status == kCVSInfoBufferTooLarge;
    }

    // Runs `request` on the caller's record, once that has passed the size check.
    template <class T, class Request>
    static CORVANE_STATUS withRecord(void* buffer, const uint32_t* size, const Request& request)
    {
        CORVANE_STATUS status = kCVSInfoNoErr;
        return checkInfoSize<T>(buffer, size, &status) ? request(static_cast<T*>(buffer)) : status;
    }

    // The earlier of two matches, unless only the later is still there: a port can pass to another controller.
    static CorvaneAPIInterface* betterMatch(CorvaneAPIInterface* earlier, CorvaneAPIInterface* later);

    // The object information of the root and of a class, which have no device to ask.
    static CORVANE_STATUS describeAs(CORVANE_OBJECT_TYPE type, void* buffer, const uint32_t* size);

private:
    CORVANE_STATUS buildXmlReport(CORVANE_OBJECT_TYPE filter, _CORVANE_XML_REPORT request, uint32_t* size);

    static inline Singleton<std::set<CorvaneAPIInterface*>> s_handles;
    static inline CorvaneMutex s_handlesMutex;

    CSign m_signature;
};
