#include "sim/core/bytes.h"

#include <algorithm>
#include <stdexcept>

namespace sim {

namespace {

void checkRange(size_t size, size_t offset, size_t count)
{
    if (offset > size || count > size - offset)
        throw std::out_of_range("offset " + std::to_string(offset) + " is past the end of the buffer");
}

} // namespace

Bytes bytes(std::string_view hexText)
{
    Bytes data;
    for (size_t at = 0; (at = hexText.find_first_not_of(' ', at)) != std::string_view::npos; at += 2)
        data.push_back(static_cast<uint8_t>(std::stoi(std::string(hexText.substr(at, 2)), nullptr, 16)));
    return data;
}

std::string hex(ByteSpan data)
{
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t byte : data)
        text += {kDigits[byte / 16], kDigits[byte % 16], ' '};
    return text.substr(0, text.size() - 1);
}

std::string hex(ByteSpan data, size_t offset, size_t count)
{
    return hex(slice(data, offset, count));
}

Bytes slice(ByteSpan data, size_t offset, size_t count)
{
    checkRange(data.size(), offset, count);
    const ByteSpan part = data.subspan(offset, count);
    return {part.begin(), part.end()};
}

uint32_t littleEndian(ByteSpan data, size_t offset, size_t width)
{
    checkRange(data.size(), offset, width);
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= uint32_t{data[offset + i]} << 8 * i;
    return value;
}

uint32_t bigEndian(ByteSpan data, size_t offset, size_t width)
{
    return __builtin_bswap32(littleEndian(data, offset, width)) >> 8 * (4 - width);
}

void put(Bytes& data, size_t offset, ByteSpan value)
{
    checkRange(data.size(), offset, value.size());
    std::copy(value.begin(), value.end(), data.data() + offset);
}

void putLittleEndian(Bytes& data, size_t offset, size_t width, uint64_t value)
{
    put(data, offset, bytesOf(value).first(width));
}

void putBigEndian(Bytes& data, size_t offset, size_t width, uint64_t value)
{
    put(data, offset, bytesOf(__builtin_bswap64(value)).last(width));
}

void putText(Bytes& data, size_t offset, size_t width, std::string text, char padding)
{
    text.resize(width, padding);
    put(data, offset, Bytes(text.begin(), text.end()));
}

void transfer(Bytes& data, ByteSpan reply)
{
    put(data, 0, reply.first(std::min(reply.size(), data.size())));
}

void require(bool condition, const char* what)
{
    if (!condition)
        throw std::invalid_argument(std::string("expected ") + what);
}

} // namespace sim
