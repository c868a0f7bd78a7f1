#pragma once

#include "chain/manageable_device.h"
#include "drivers/csmi.h"
#include "drivers/driver_node.h"
#include "hardware/ciss_lun.h"
#include "hardware/default_host_controller.h"
#include "hardware/default_sas_host_controller.h"

#include <string>

namespace Driver {

// What the CISS driver answers alike for both generations of host controller.
template <class Controller>
class CissControllerRequests : public ReadOp<Controller, std::string>,
                               public WriteOp<Controller, OpenDumbStruct>,
                               public WriteOp<Controller, CloseDumbStruct> {
    CORVANE_STATUS read(Controller* controller, std::string* name) override;
    CORVANE_STATUS write(Controller* controller, OpenDumbStruct*) override;
    CORVANE_STATUS write(Controller* controller, CloseDumbStruct*) override;
};

// Finds the array controllers that speak CISS, and carries every command for them and for the devices
// behind them.
class DefaultWindowsCissDriver final
    : public DriverNode,
      public DiscoveryOp<void, DeviceList>,
      public CissControllerRequests<Hardware::DefaultHostController>,
      public CissControllerRequests<Hardware::DefaultSasHostController>,
      public ReadOp<RequestChainNode, _CORVANE_HOST_DEVICE_INFO>,
      public WriteOp<Hardware::CissLun, ScsiRequestStruct>,
      public WriteOp<Hardware::DefaultSasHostController, CsmiRequestStruct>,
      public ReportsKind<7, Hardware::DefaultHostController, Hardware::DefaultSasHostController>,
      public ReportsKind<5, Hardware::DefaultRemoteController, Hardware::DefaultSasRemoteController>,
      public ReportsKind<1, Hardware::DefaultLogicalDrive, Hardware::DefaultPhysicalDrive>,
      public ReportsPort<Hardware::DefaultHostController, Hardware::DefaultSasHostController>,
      public RescansForNewDisk<Hardware::DefaultHostController, Hardware::DefaultSasHostController,
                               Hardware::DefaultRemoteController, Hardware::DefaultSasRemoteController,
                               Hardware::DefaultLogicalDrive> {
public:
    explicit DefaultWindowsCissDriver(bool* loaded);

    CORVANE_STATUS discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list) override;
    CORVANE_STATUS read(RequestChainNode* controller, _CORVANE_HOST_DEVICE_INFO* info) override;
    CORVANE_STATUS write(Hardware::CissLun* address, ScsiRequestStruct* scsi) override;
    CORVANE_STATUS write(Hardware::DefaultSasHostController* controller, CsmiRequestStruct* csmi) override;

private:
    void probePort(const OperatingSystem::WinPort& port, DeviceList* list);
    void checkForFailure(const OperatingSystem::WinPort& port, const CsmiControllerConfig& configuration,
                         DeviceList* list);
};

} // namespace Driver
