#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// Byte `index` of a number, counted from the least significant.
constexpr uint8_t byteOf(uint32_t value, unsigned index)
{
    return static_cast<uint8_t>(value >> 8 * index);
}

constexpr uint16_t swapBytes16(uint16_t value)
{
    return __builtin_bswap16(value);
}

constexpr uint32_t swapBytes32(uint32_t value)
{
    return __builtin_bswap32(value);
}

// memcpy, except that a count of 0 allows null pointers.
inline void copyBytes(void* to, const void* from, size_t count)
{
    if (count != 0)
        std::memcpy(to, from, count);
}

// Copies one array of bytes or characters into another of the same size.
template <class To, class From>
void copyField(To& to, const From& from)
{
    static_assert(sizeof to == sizeof from && sizeof to[0] == 1 && sizeof from[0] == 1);
    std::memcpy(std::data(to), std::data(from), sizeof to);
}

// Writes only if the bytes differ, since the caller's buffer may be constant.
inline void copyIfChanged(void* to, const void* from, size_t count)
{
    if (count != 0 && std::memcmp(to, from, count) != 0)
        std::memcpy(to, from, count);
}

inline bool isAllZero(std::span<const uint8_t> bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; });
}
