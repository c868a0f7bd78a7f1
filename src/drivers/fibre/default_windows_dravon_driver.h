#pragma once

#include "chain/manageable_device.h"
#include "drivers/driver_node.h"
#include "hardware/default_dravon_hba.h"
#include "hardware/default_fibre_remote_controller.h"
#include "hardware/default_fibre_switch.h"
#include "hardware/fibre_lun.h"
#include "platform/critical_section.h"

#include <string>

namespace Driver {

// Finds the Fibre Channel adapters and the arrays and switches on their fabrics, and carries every
// command for them.
class DefaultWindowsDravonDriver final
    : public DriverNode,
      public DiscoveryOp<void, DeviceList>,
      public DiscoveryOp<Hardware::DefaultDravonHba, DeviceList>,
      public ReadOp<Hardware::DefaultDravonHba, std::string>,
      public ReadOp<Hardware::DefaultFibreRemoteController, std::string>,
      public ReadOp<Hardware::DefaultFibreSwitch, std::string>,
      public ReadOp<Hardware::DefaultDravonHba, _CORVANE_HOST_DEVICE_INFO>,
      public ReadOp<Hardware::DefaultDravonHba, _CORVANE_FIBRE_DEVICE_INFO>,
      public ReadOp<Hardware::DefaultFibreRemoteController, _CORVANE_FIBRE_DEVICE_INFO>,
      public WriteOp<Hardware::FibreLun, ScsiRequestStruct>,
      public WriteOp<Hardware::DefaultFibreRemoteController, ScsiRequestStruct>,
      public WriteOp<Hardware::DefaultFibreSwitch, ScsiRequestStruct>,
      public ReportsKind<5, Hardware::DefaultFibreRemoteController>,
      public ReportsKind<1, Hardware::DefaultFibreSwitch, Hardware::DefaultLogicalDrive,
                         Hardware::DefaultPhysicalDrive>,
      public ReportsPort<Hardware::DefaultDravonHba>,
      public RescansForNewDisk<Hardware::DefaultDravonHba, Hardware::DefaultFibreRemoteController,
                               Hardware::DefaultRemoteController, Hardware::DefaultLogicalDrive> {
public:
    explicit DefaultWindowsDravonDriver(bool* loaded);

    CORVANE_STATUS discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list) override;
    CORVANE_STATUS discover(Hardware::DefaultDravonHba* adapter, CORVANE_OBJECT_TYPE childType,
                            DeviceList* list) override;

    CORVANE_STATUS read(Hardware::DefaultDravonHba* adapter, std::string* name) override;
    CORVANE_STATUS read(Hardware::DefaultFibreRemoteController* array, std::string* name) override;
    CORVANE_STATUS read(Hardware::DefaultFibreSwitch* fibreSwitch, std::string* name) override;

    CORVANE_STATUS read(Hardware::DefaultDravonHba* adapter, _CORVANE_HOST_DEVICE_INFO* info) override;
    CORVANE_STATUS read(Hardware::DefaultDravonHba* adapter, _CORVANE_FIBRE_DEVICE_INFO* info) override;
    CORVANE_STATUS read(Hardware::DefaultFibreRemoteController* array, _CORVANE_FIBRE_DEVICE_INFO* info) override;

    CORVANE_STATUS write(Hardware::FibreLun* unit, ScsiRequestStruct* scsi) override;
    CORVANE_STATUS write(Hardware::DefaultFibreRemoteController* array, ScsiRequestStruct* scsi) override;
    CORVANE_STATUS write(Hardware::DefaultFibreSwitch* fibreSwitch, ScsiRequestStruct* scsi) override;

private:
    void discoverDevices(Hardware::DefaultDravonHba* adapter, DeviceList* list);

    CriticalSection m_hbaApiLock; // held from loading the HBA API library to freeing it
};

} // namespace Driver
