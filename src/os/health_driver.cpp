#include "os/health_driver.h"

namespace OperatingSystem {
namespace {

struct [[gnu::packed]] SlotNumberRequest {
    uint8_t bus;
    uint8_t deviceAndFunction;
    uint8_t slot;
    uint8_t reserved;
};
static_assert(sizeof(SlotNumberRequest) == 4);

} // namespace

std::optional<uint8_t> HealthDriver::slotNumber(const PciLocation& location) const
{
    SlotNumberRequest request{
        .bus = location.bus,
        .deviceAndFunction = static_cast<uint8_t>((location.device & 31) << 3 | (location.function & 7)),
    };
    if (!exchange(IOCTL_VTLHLTH_GET_SLOT_NUMBER, &request, sizeof request))
        return std::nullopt;
    return request.slot;
}

} // namespace OperatingSystem
