#pragma once

#include "chain/manageable_device.h"
#include "chain/request_chain_node.h"

#include <memory>

// Turns a controller that a driver has found into a device. `property` is the driver's record of the
// controller, and `parent` is the driver.
class HostControllerFactory {
public:
    // Asks the controller what it is. Null when it is no working array controller.
    static std::unique_ptr<ManageableDevice> create(ScsiDevice& controller, const CountedPtr<MemoryManaged>& property,
                                                    const RequestChainNodePtr& parent);

    static std::unique_ptr<ManageableDevice> createDravonHba(const CountedPtr<MemoryManaged>& property,
                                                             const RequestChainNodePtr& parent);
    static std::unique_ptr<ManageableDevice> createPellixHba(const CountedPtr<MemoryManaged>& property,
                                                             const RequestChainNodePtr& parent);

    // `node` is a DefaultNonTolvixController.
    static std::unique_ptr<ManageableDevice> createNonTolvixController(RequestChainNodePtr node);
};
