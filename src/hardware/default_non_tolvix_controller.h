#pragma once

#include "chain/manageable_device.h"
#include "chain/request_chain_node.h"
#include "chain/request_records.h"
#include "hardware/default_non_tolvix_physical_drive.h"

#include <string>
#include <vector>

namespace Hardware {

// An ATA, SCSI, SAS or USB controller that is no array controller. It takes no commands of its own, and
// knows only the disks that its driver saw on it.
class DefaultNonTolvixController final : public RequestChainNode,
                                         public DiscoveryOp<void, DeviceList>,
                                         public ReadOp<void, std::string>,
                                         public ReadOp<void, _CORVANE_PRESENCE_INFO>,
                                         public ReadOp<void, _CORVANE_HOST_DEVICE_INFO>,
                                         public WriteOp<DefaultNonTolvixPhysicalDrive, ScsiRequestStruct> {
public:
    DefaultNonTolvixController(uint32_t deviceInstance, std::vector<PhysicalDriveProperty> drives,
                               CountedPtr<MemoryManaged> property, RequestChainNodePtr parent);

    CORVANE_STATUS discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list) override;

    CORVANE_STATUS read(void*, std::string* name) override;
    CORVANE_STATUS read(void*, _CORVANE_PRESENCE_INFO* info) override;
    CORVANE_STATUS read(void*, _CORVANE_HOST_DEVICE_INFO* info) override;

    CORVANE_STATUS write(DefaultNonTolvixPhysicalDrive* drive, ScsiRequestStruct* scsi) override;

private:
    void discoverPhysicalDrive(DeviceList* list);

    const uint32_t m_deviceInstance;
    const std::vector<PhysicalDriveProperty> m_drives;
};

} // namespace Hardware
