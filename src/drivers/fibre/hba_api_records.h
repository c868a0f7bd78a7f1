#pragma once

#include <cstddef>
#include <cstdint>

// What the HBA API library exchanges with its callers, as far as we read it.
namespace Driver {

using HBA_HANDLE = uint32_t; // 0: none
using HBA_STATUS = uint32_t;

constexpr HBA_STATUS HBA_STATUS_OK = 0;
constexpr HBA_STATUS HBA_STATUS_ERROR_MORE_DATA = 7;

struct HBA_WWN {
    uint8_t bytes[8];
};

struct [[gnu::packed]] HBA_ADAPTERATTRIBUTES {
    char Manufacturer[64];
    uint8_t unused64[64];
    char Model[256];
    char ModelDescription[256];
    uint8_t unused640[8];
    char NodeSymbolicName[256];
    uint8_t unused904[1028];
    uint32_t NumberOfPorts;
    uint8_t unused1936[256];
};
static_assert(sizeof(HBA_ADAPTERATTRIBUTES) == 2192 && offsetof(HBA_ADAPTERATTRIBUTES, NumberOfPorts) == 1932);

struct [[gnu::packed]] HBA_FCPSCSIENTRY {
    char OSDeviceName[256];
    uint32_t ScsiBusNumber;
    uint32_t ScsiTargetNumber;
    uint32_t ScsiOSLun;
    uint32_t padding268;
    uint32_t FcId;
    HBA_WWN NodeWWN;
    HBA_WWN PortWWN;
    uint32_t padding292;
    uint64_t FcpLun;
};
static_assert(sizeof(HBA_FCPSCSIENTRY) == 304 && offsetof(HBA_FCPSCSIENTRY, PortWWN) == 284);

// The entries follow.
struct [[gnu::packed]] HBA_FCPTARGETMAPPING {
    uint32_t NumberOfEntries; // in: the room; out: how many there are
    uint32_t padding4;
};
static_assert(sizeof(HBA_FCPTARGETMAPPING) == 8);

} // namespace Driver
