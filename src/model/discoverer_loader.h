#pragma once

#include "model/owned_device_list.h"

class DiscovererLoader {
public:
    // Every discoverer that can work here. Within a class, controllers are listed in this order.
    static OwnedDeviceList load();
};
