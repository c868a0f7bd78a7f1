#pragma once

#include <cstdint>
#include <optional>

// An address as 32-bit BIOS code takes it.
struct [[gnu::packed]] FarPointer {
    uint32_t offset;
    uint16_t selector;
};

// Nothing in the native builds, whose addresses do not fit.
std::optional<FarPointer> farPointerTo(void* data);
