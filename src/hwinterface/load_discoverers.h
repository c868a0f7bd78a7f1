#pragma once

#include "chain/manageable_device.h"

// The hardware interface library: array controllers that came before CISS. It writes no log lines.
namespace I2CV3 {

// Appends the discoverer of CSMI array controllers and then that of legacy ones, whether or not the
// machine has any.
void loadDiscoverers(DeviceList* pResult);

} // namespace I2CV3
