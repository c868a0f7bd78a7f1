#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// printf into a string.
[[gnu::format(__printf__, 1, 2)]] std::string formatText(const char* format, ...);

// Two upper-case hexadecimal digits for each byte.
std::string bytesToHexString(std::span<const uint8_t> bytes, std::string_view separator = {});

// The text in a fixed field: up to its first NUL, or the whole field when it has none.
template <class Field>
std::string textOf(const Field& field)
{
    return {std::begin(field), std::find(std::begin(field), std::end(field), 0)};
}

// All the characters of a fixed field, padding included.
template <size_t N>
std::string_view charactersOf(const char (&field)[N])
{
    return {field, N};
}

// Fills a fixed field with a text, cut to fit and padded with NULs.
template <size_t N>
void setText(char (&field)[N], std::string_view text)
{
    std::fill(field + text.copy(field, N), field + N, '\0');
}
