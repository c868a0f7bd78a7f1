#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Requests and replies are read and written by byte offset, never through the library's own structures: a
// simulator that shared those would agree with their mistakes. Reaching past the end of a buffer throws
// std::out_of_range, which the server reports as a malformed request.
namespace sim {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

// "12 00 FF" to bytes, and back.
Bytes bytes(std::string_view hexText);
std::string hex(ByteSpan data);
std::string hex(ByteSpan data, size_t offset, size_t count);

Bytes slice(ByteSpan data, size_t offset, size_t count);

uint32_t littleEndian(ByteSpan data, size_t offset, size_t width);
uint32_t bigEndian(ByteSpan data, size_t offset, size_t width);

void put(Bytes& data, size_t offset, ByteSpan value);
void putLittleEndian(Bytes& data, size_t offset, size_t width, uint64_t value);
void putBigEndian(Bytes& data, size_t offset, size_t width, uint64_t value);
void putText(Bytes& data, size_t offset, size_t width, std::string text, char padding = '\0');

// Copies as much of a reply as the transfer has room for.
void transfer(Bytes& data, ByteSpan reply);

// The bytes of a record or a field.
template <class T>
ByteSpan bytesOf(const T& object)
{
    return {reinterpret_cast<const uint8_t*>(&object), sizeof object};
}

// Reports a request as malformed unless the condition holds.
void require(bool condition, const char* what);

} // namespace sim
