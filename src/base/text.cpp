#include "base/text.h"

#include <cstdarg>
#include <cstdio>

std::string formatText(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(nullptr, 0, format, arguments); // NOLINT(clang-analyzer-valist.*)
    va_end(arguments);

    std::string text(std::max(length, 0), '\0');
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments); // NOLINT(clang-analyzer-valist.*)
    va_end(arguments);
    return text;
}

std::string bytesToHexString(std::span<const uint8_t> bytes, std::string_view separator)
{
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t byte : bytes) {
        if (!text.empty())
            text += separator;
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}
