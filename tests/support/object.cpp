/*
 * Turns the library's handle-based calls into results that a test can use directly. Enumeration is
 * the common step: child makes one and throws if it fails, while children repeats it until the
 * indices run out. report and ScsiRequest look after buffers whose addresses reach the library
 * inside a request record.
 */
#include "tests/support/object.h"

#include <stdexcept>

CORVANE_STATUS Object::enumerate(uint32_t typeAndFlags, uint32_t index, Object* child) const
{
    // Null from the start, so that a failed call that writes nothing still hands the caller a null
    // handle.
    CORVANE_HANDLE found = nullptr;
    const CORVANE_STATUS status = library->enumObject(handle, typeAndFlags, index, &found, 0, 0);
    if (child)
        *child = {library, found};
    return status;
}

Object Object::child(uint32_t typeAndFlags, uint32_t index) const
{
    Object found{};
    if (const CORVANE_STATUS status = enumerate(typeAndFlags, index, &found); status != kCVSInfoNoErr)
        throw std::runtime_error((testing::Message() << "child " << index << " of type " << std::hex << typeAndFlags
                                                     << ": status " << status)
                                     .GetString());
    return found;
}

std::vector<Object> Object::children(uint32_t type) const
{
    std::vector<Object> present;
    for (uint32_t index = 0;; ++index) {
        Object found{};
        const CORVANE_STATUS status = enumerate(type, index, &found);
        // A vanished device gives kCVSErrNoDevice and is skipped, while another failure ends the
        // list: success, kCVSErrNoDevice, success, other error yields two objects.
        if (status == kCVSInfoNoErr)
            present.push_back(found);
        else if (status != kCVSErrNoDevice)
            return present;
    }
}

std::string Object::report(uint32_t filter, CorvaneXmlTextCallback callback) const
{
    for (std::string text(0x10000, '\0');; text.resize(text.size() * 2)) {
        // Rebuilt in each round, because resizing may move the text. A report of 150,000 bytes is
        // tried at 65,536, 131,072 and 262,144.
        CORVANE_XML_REPORT request{callback, text.data()};
        auto size = static_cast<uint32_t>(text.size());
        const CORVANE_STATUS status = library->getObjectInfo(handle, CV_INFO_XML_REPORT, filter, &request, &size);
        if (status != kCVSInfoBufferTooSmall) {
            EXPECT_EQ(status, kCVSInfoNoErr);
            return text.c_str();
        }
    }
}

// record is declared last and so initialised last, when the buffers it points to exist.
ScsiRequest::ScsiRequest(std::string_view cdbText, sim::Bytes transfer, size_t senseLength)
    : cdb(sim::bytes(cdbText)), data(std::move(transfer)),
      sense(senseLength), record{.cdb = cdb.data(),
                                 .cdbLength = static_cast<uint8_t>(cdb.size()),
                                 .data = data.data(),
                                 .dataLength = static_cast<uint32_t>(data.size()),
                                 .sense = sense.data(),
                                 .senseLength = static_cast<uint32_t>(sense.size())}
{}
