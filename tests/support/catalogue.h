#pragma once

#include <corvane/corvane.h>

#include <cstdint>

constexpr uint32_t kClasses[] = {CV_OBJ_FIBRE_CHANNEL, CV_OBJ_HOST_ARRAY, CV_OBJ_HOST_SCSI, CV_OBJ_HOST_NONTX};

// The size of each information record, from code 1 on. Written out, so that a changed layout fails a test.
constexpr uint32_t kRecordSizes[] = {617, 24, 17, 3, 1, 72, 323, 12, 280, 0, 4, 1608, 8, 256, 629, 325};
