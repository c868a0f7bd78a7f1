#include "os/environment_variables.h"

#include "base/bytes.h"
#include "os/health_driver.h"

#include <algorithm>
#include <cstring>

namespace OperatingSystem {
namespace {

struct [[gnu::packed]] ValueBlock {
    uint32_t reserved;
    uint32_t length;
    uint8_t value[256];
};
static_assert(sizeof(ValueBlock) == 264);

} // namespace

CORVANE_STATUS exchangeEnvironmentVariable(uint32_t operation, const _CORVANE_SYSTEM_EV_REQUEST& request)
{
    if (!request.name || (!request.value && request.length != 0))
        return kCVSErrRequestFailed;

    const uint32_t length = std::min(uint32_t{request.length}, uint32_t{sizeof ValueBlock::value});
    ValueBlock block{.length = length};
    copyBytes(block.value, request.value, length);

    const DWORD code = operation == 2 ? IOCTL_VTLHLTH_SYSTEM_EV_885 : IOCTL_VTLHLTH_SYSTEM_EV_884;
    const auto nameSize = static_cast<uint32_t>(std::strlen(request.name) + 1);
    const bool accepted = HealthDriver().control(code, request.name, nameSize, &block, sizeof block);

    copyIfChanged(request.value, block.value, length);
    return accepted ? kCVSInfoNoErr : kCVSErrDriver;
}

} // namespace OperatingSystem
