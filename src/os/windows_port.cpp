#include "os/windows_port.h"

#include "base/text.h"
#include "os/default_windows.h"

#include <charconv>

std::string makeScsiPortName(uint32_t port)
{
    return formatText(OperatingSystem::DefaultWindows::Consts::m_scsiPortNameFormat, port);
}

std::optional<uint32_t> scsiPortNamedBy(std::string_view text)
{
    const std::string_view number = text.substr(std::min(text.find_first_of("-0123456789"), text.size()));
    int port = 0;
    std::from_chars(number.data(), number.data() + number.size(), port);
    return text.starts_with(makeScsiPortName(port)) ? std::optional<uint32_t>(port) : std::nullopt;
}
