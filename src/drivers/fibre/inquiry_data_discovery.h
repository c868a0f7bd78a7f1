#pragma once

#include "drivers/fibre/fibre_device_collector.h"

namespace Driver {

// Offers the collector every device that Windows has found on the adapter's port.
void discoverByInquiryData(FibreDeviceCollector& collector);

} // namespace Driver
