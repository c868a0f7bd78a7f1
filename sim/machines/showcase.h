#pragma once

#include "sim/core/server.h"

namespace sim {

// Fills a server with a few of every kind of device, on ports 0 to 6.
void buildShowcase(Server& server);

} // namespace sim
