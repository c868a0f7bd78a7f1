#pragma once

#include <cstddef>
#include <cstdint>

// Runs one input, and aborts if it shows a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
