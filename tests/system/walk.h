#pragma once

#include "tests/support/object.h"

#include <functional>
#include <vector>

constexpr uint32_t kClasses[] = {CV_OBJ_FIBRE_CHANNEL, CV_OBJ_HOST_ARRAY, CV_OBJ_HOST_SCSI, CV_OBJ_HOST_NONTX};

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
    constexpr uint32_t kSizes[] = {617, 24, 17, 3, 1, 72, 323, 12, 280, 0, 4, 1608, 8, 256, 629, 325};
    std::vector<uint32_t> answered;
    for (uint32_t code = 1; code <= std::size(kSizes); ++code) {
        uint32_t size = kSizes[code - 1];
        sim::Bytes record(size, 1);
        if (device.library->getObjectInfo(device.handle, code, 0, record.data(), &size) == kCVSInfoNoErr)
            answered.push_back(code);
    }
    return answered;
}
