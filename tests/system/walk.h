#pragma once

#include "tests/support/catalogue.h"
#include "tests/support/object.h"

#include <functional>
#include <vector>

// Visits each device of a class once, those that have vanished too.
inline void forEachDevice(const Object& deviceClass, const std::function<void(const Object&)>& visit)
{
    for (uint32_t type = CV_OBJ_HOST_CONTROLLER; type <= CV_OBJ_NONTX_PHYSICAL_DISK; ++type) {
        Object device{};
        for (uint32_t index = 0; deviceClass.enumerate(type, index, &device), device.handle; ++index)
            visit(device);
    }
}

// Asks for every information record, into a buffer of exactly its size. Returns the codes that were answered.
inline std::vector<uint32_t> readEverything(const Object& device)
{
    std::vector<uint32_t> answered;
    for (uint32_t code = 1; code <= std::size(kRecordSizes); ++code) {
        uint32_t size = kRecordSizes[code - 1];
        sim::Bytes record(size, 1);
        if (device.library->getObjectInfo(device.handle, code, 0, record.data(), &size) == kCVSInfoNoErr)
            answered.push_back(code);
    }
    return answered;
}
