#pragma once

#include "chain/manageable_device.h"

#include <corvane/corvane.h>

#include <cstdint>

// The values of _CORVANE_HOST_DEVICE_INFO, which several layers fill in turn.
namespace HostDeviceInfo {

constexpr uint32_t kBusEisa = 1;
constexpr uint32_t kBusPci = 2;
constexpr uint32_t kCellSlot = 0;
constexpr uint32_t kPlainSlot = 1;
constexpr uint8_t kNoSlot = 255;
constexpr uint16_t kNoPciSegment = 0xFFFF;
constexpr uint8_t kNoPciNumber = 0xFF;
constexpr uint32_t kMassStorageClass = 0x018000;
constexpr uint32_t kFibreChannelClass = 0x0C0400;

// The bus type and both forms of the board id.
void setPciBoard(_CORVANE_HOST_DEVICE_INFO* info, uint32_t boardId);

// The whole record of a controller that cannot be asked, with no PCI location.
_CORVANE_HOST_DEVICE_INFO placeholder(uint16_t slot, uint32_t boardId);

// What an array controller's firmware knows. False, with nothing written, when it does not answer.
// `reader` names the controller's class in the log.
bool readFromFirmware(BmicDevice& controller, const char* reader, _CORVANE_HOST_DEVICE_INFO* info);

} // namespace HostDeviceInfo
