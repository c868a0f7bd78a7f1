#include "hwinterface/drive_maps.h"

namespace I2CV3 {

namespace {

using Address = _CORVANE_SCSI_ADDRESSING_INFO;

struct MapShape {
    uint32_t buses;
    uint32_t bitsPerBus;
};
constexpr MapShape kShortMap{4, 7};
constexpr MapShape kParallelMap{8, 16};
constexpr MapShape kSasMap{1, 128};

std::vector<Address> addressesIn(std::span<const uint8_t> map, MapShape shape)
{
    std::vector<Address> addresses;
    for (const uint32_t position : positionsIn(map))
        if (position < shape.buses * shape.bitsPerBus)
            addresses.push_back({.bus = static_cast<uint8_t>(position / shape.bitsPerBus),
                                 .target = static_cast<uint8_t>(position % shape.bitsPerBus)});
    return addresses;
}

} // namespace

std::vector<Address> mappedDisks(const ID_CTLR_BUF& identity)
{
    if (identity.isSas())
        return addressesIn(identity.driveMap, kSasMap);
    if (identity.drivesPerBus != 0)
        return addressesIn(identity.driveMap, kParallelMap);
    return addressesIn(identity.shortDriveMap, kShortMap);
}

// Unlike its disks, a SAS controller's other devices are addressed by bus and target.
std::vector<MappedDevice> mappedNonDisks(const ID_CTLR_BUF& identity)
{
    std::vector<MappedDevice> devices;
    const auto add = [&](std::span<const uint8_t> map, MapShape shape, uint32_t perBus, uint32_t indexFlag) {
        for (const Address& address : addressesIn(map, shape))
            devices.push_back({address, (address.bus * perBus + address.target) | indexFlag});
    };
    if (identity.drivesPerBus != 0)
        add(identity.nonDiskMap, kParallelMap, identity.drivesPerBus, identity.isSas() ? 0 : kBmicIndexFlag);
    else
        add(identity.shortNonDiskMap, kShortMap, kShortMap.bitsPerBus, 0);
    return devices;
}

} // namespace I2CV3
