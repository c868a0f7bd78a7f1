#pragma once

#include "chain/request_records.h"
#include "os/windows_handle.h"

#include <cstdint>

// The three ways to carry a request to a disk that no array firmware stands in front of. Each sends one
// control, moves the data straight between the disk and the request's buffer, and fills in the request's
// statuses and sense data whatever the outcome.
namespace Driver::NonArray {

constexpr uint8_t kLongestCdb = 16;
constexpr uint8_t kAtaPassThrough16 = 0x85;

struct AtaRegisters {
    uint8_t features; // the error, on the way back
    uint8_t count;
    uint8_t lbaLow;
    uint8_t lbaMid;
    uint8_t lbaHigh;
    uint8_t device;
    uint8_t command; // the status, on the way back
    uint8_t reserved;
};

// What a request to a SATA disk holds in place of a CDB.
struct AtaTaskFile {
    AtaRegisters previous; // the high-order halves, for 48-bit commands
    AtaRegisters current;
};
static_assert(sizeof(AtaTaskFile) == 16);

// A CDB of at most kLongestCdb bytes. True when it completed with good status.
[[nodiscard]] bool sendScsiPassThrough(const OperatingSystem::WinHandle& disk, const ScsiRequestStruct& scsi);

// A whole task file, to a disk on an ATA controller. True when Windows delivered it: an error of the
// disk's own shows only in the request's scsiStatus and in the registers that come back as sense data.
[[nodiscard]] bool sendAtaPassThrough(const OperatingSystem::WinHandle& disk, const ScsiRequestStruct& scsi);

// A whole task file, wrapped for a SAS adapter to translate. True when it completed with no ATA error.
[[nodiscard]] bool sendSatPassThrough(const OperatingSystem::WinHandle& disk, const ScsiRequestStruct& scsi);

} // namespace Driver::NonArray
