#pragma once

#include "chain/request_chain_node.h"
#include "hardware/scsi_commands.h"

namespace Hardware {

// One logical unit of an array on a Fibre Channel fabric.
struct FibreLun {
    RequestChainNode* owner; // the array, whose port and address the driver uses
    LunAddress lun;          // all zero for the array's controller
};

} // namespace Hardware
