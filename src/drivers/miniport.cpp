#include "drivers/miniport.h"

#include <corvane/corvane.h>

namespace Driver {

SRB_IO_CONTROL miniportHeader(std::string_view signature, uint32_t timeout, uint32_t controlCode, uint32_t requestSize)
{
    SRB_IO_CONTROL header{.HeaderLength = sizeof header,
                          .Timeout = timeout,
                          .ControlCode = controlCode,
                          .Length = requestSize - uint32_t{sizeof header}};
    signature.copy(reinterpret_cast<char*>(header.Signature), sizeof header.Signature);
    return header;
}

uint32_t transferFlags(uint32_t direction)
{
    enum : uint32_t { kUndefined = 0, kRead = 1, kWrite = 2, kNoTransfer = 4 };
    switch (direction) {
    case CV_DIRECTION_IN:
        return kRead;
    case CV_DIRECTION_OUT:
        return kWrite;
    case CV_DIRECTION_NONE:
        return kNoTransfer;
    default:
        return kUndefined;
    }
}

} // namespace Driver
