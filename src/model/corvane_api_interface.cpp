/*
 * Keeps the set of live API objects, gives the default answers for operations that a derived
 * object does not support, and builds the XML report that any object can give of itself and what
 * is below it. Constructor and destructor maintain the set, under a mutex, and isValidHandle
 * consults it. A report walks the tree into XML elements, writes them to a stream and copies the
 * text to the caller.
 */
#include "model/corvane_api_interface.h"

#include "model/api_tree_walker.h"
#include "model/append_xml_content.h"
#include "model/xml_document.h"

#include <cstring>
#include <mutex>
#include <sstream>

CorvaneAPIInterface::CorvaneAPIInterface()
{
    const std::lock_guard guard(s_handlesMutex);
    s_handles.get().insert(this);
}

CorvaneAPIInterface::~CorvaneAPIInterface()
{
    CV_ASSERT(isInvariant());
    const std::lock_guard guard(s_handlesMutex);
    // isValidHandle takes the same mutex again, so the mutex must allow its holder a second lock.
    CV_ASSERT(isValidHandle(this));
    s_handles.get().erase(this);
}

bool CorvaneAPIInterface::isValidHandle(CorvaneAPIInterface* handle)
{
    // Only the address is compared. The handle is not followed, so it may point at anything.
    const std::lock_guard guard(s_handlesMutex);
    return s_handles.get().contains(handle);
}

CORVANE_STATUS CorvaneAPIInterface::openObject(uint32_t, CorvaneAPIInterface**)
{
    return kCVSErrNotSupported;
}

CORVANE_STATUS CorvaneAPIInterface::closeObject()
{
    return kCVSInfoNoErr;
}

CORVANE_STATUS CorvaneAPIInterface::enumObject(uint32_t, uint32_t, CorvaneAPIInterface**)
{
    return kCVSErrNotSupported;
}

CORVANE_STATUS CorvaneAPIInterface::getObjectInfo(uint32_t code, uint32_t arg, void* buffer, uint32_t* size)
{
    if (code != CV_INFO_XML_REPORT)
        return kCVSErrNotSupported;
    return withRecord<_CORVANE_XML_REPORT>(buffer, size,
                                           [&](const auto* request) { return buildXmlReport(arg, *request, size); });
}

CORVANE_STATUS CorvaneAPIInterface::controlObject(uint32_t, uint32_t, void*, uint32_t*)
{
    return kCVSErrNotSupported;
}

CORVANE_STATUS CorvaneAPIInterface::setObjectInfo(uint32_t, void*, uint32_t*)
{
    return kCVSErrNotSupported;
}

CorvaneAPIInterface* CorvaneAPIInterface::betterMatch(CorvaneAPIInterface* earlier, CorvaneAPIInterface* later)
{
    const auto isPresent = [](const CorvaneAPIInterface* object) {
        return object && object->status() == kCVSInfoNoErr;
    };
    // With both present, or both gone, the earlier stays. A null earlier gives way to whatever the
    // later is, even null.
    return !earlier || (!isPresent(earlier) && isPresent(later)) ? later : earlier;
}

CORVANE_STATUS CorvaneAPIInterface::describeAs(CORVANE_OBJECT_TYPE type, void* buffer, const uint32_t* size)
{
    CORVANE_STATUS status = kCVSInfoNoErr;
    // A buffer larger than the record is filled too, and the status then says that it was too
    // large.
    if (checkInfoSize<_CORVANE_OBJECT_INFO>(buffer, size, &status))
        *static_cast<_CORVANE_OBJECT_INFO*>(buffer) = {.objectType = type, .classType = type, .kind = 0};
    return status;
}

CORVANE_STATUS CorvaneAPIInterface::buildXmlReport(CORVANE_OBJECT_TYPE filter, _CORVANE_XML_REPORT request,
                                                   uint32_t* size)
{
    // Refused before the walk, which can set off a whole discovery.
    if (!request.text)
        return kCVSErrRequestFailed;

    const XmlElementPtr report(new XmlElement("Report", ""));
    AppendXmlContent content(request.callback, report);
    ApiTreeWalker::walk(this, filter, &content);

    std::ostringstream stream;
    stream.exceptions(std::ios::badbit); // or running out of memory would pass for a short report
    XmlDocument("version='1.0' encoding='UTF-8'", report).write(stream);
    const std::string_view document = stream.view();

    // Four bytes of the caller's size count for the callback, as if the text followed it in one buffer.
    const uint32_t room = *size - 4;
    std::strncpy(request.text, document.data(), room - 1);
    // strncpy writes no terminator when it has to cut the text.
    request.text[room - 1] = '\0';

    // The terminator needs a place too. With a size of 104 the room is 100: a document of 99
    // characters fits and sets the size to 99, while one of 100 is cut to 99 characters and the
    // size becomes 100, which is the room and not the length needed.
    const bool fits = room > document.size();
    *size = fits ? static_cast<uint32_t>(document.size()) : room;
    return fits ? kCVSInfoNoErr : kCVSInfoBufferTooSmall;
}
