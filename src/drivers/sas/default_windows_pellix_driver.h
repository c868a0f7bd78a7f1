#pragma once

#include "chain/manageable_device.h"
#include "drivers/driver_node.h"
#include "drivers/sas/sas_disk.h"
#include "hardware/default_pellix_hba.h"

#include <string>

namespace Driver {

// Finds the SAS host bus adapters and the disks on their PHYs, all through standard CSMI requests.
class DefaultWindowsPellixDriver final : public DriverNode,
                                         public DiscoveryOp<void, DeviceList>,
                                         public DiscoveryOp<Hardware::DefaultPellixHba, DeviceList>,
                                         public ReadOp<Hardware::DefaultPellixHba, std::string>,
                                         public ReadOp<Hardware::DefaultPellixHba, _CORVANE_PRESENCE_INFO>,
                                         public ReadOp<Hardware::DefaultPellixHba, _CORVANE_HOST_DEVICE_INFO>,
                                         public WriteOp<Hardware::DefaultPellixHba, CsmiRequestStruct>,
                                         public ReportsKind<9, Hardware::DefaultPellixHba>,
                                         public ReportsKind<1, SasDisk>,
                                         public ReportsPort<Hardware::DefaultPellixHba>,
                                         public RescansForNewDisk<Hardware::DefaultPellixHba> {
public:
    explicit DefaultWindowsPellixDriver(bool* loaded);

    CORVANE_STATUS discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list) override;
    CORVANE_STATUS discover(Hardware::DefaultPellixHba* adapter, CORVANE_OBJECT_TYPE childType,
                            DeviceList* list) override;
    CORVANE_STATUS read(Hardware::DefaultPellixHba* adapter, std::string* name) override;
    CORVANE_STATUS read(Hardware::DefaultPellixHba* adapter, _CORVANE_PRESENCE_INFO* info) override;
    CORVANE_STATUS read(Hardware::DefaultPellixHba* adapter, _CORVANE_HOST_DEVICE_INFO* info) override;
    CORVANE_STATUS write(Hardware::DefaultPellixHba* adapter, CsmiRequestStruct* csmi) override;
};

} // namespace Driver
