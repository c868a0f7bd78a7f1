#pragma once

#include "hardware/bmic_replies.h"

#include <corvane/corvane.h>

#include <cstdint>
#include <vector>

// Where the maps in a controller's identity say that its devices are, in the order of their bits.
namespace I2CV3 {

struct MappedDevice {
    _CORVANE_SCSI_ADDRESSING_INFO address;
    uint32_t bmicIndex;
};

std::vector<_CORVANE_SCSI_ADDRESSING_INFO> mappedDisks(const ID_CTLR_BUF& identity);
std::vector<MappedDevice> mappedNonDisks(const ID_CTLR_BUF& identity);

} // namespace I2CV3
