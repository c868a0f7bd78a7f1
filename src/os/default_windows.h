#pragma once

#include "chain/manageable_device.h"
#include "chain/operating_system_interface.h"
#include "chain/request_interfaces.h"
#include "chain/request_records.h"
#include "hardware/default_logical_drive.h"
#include "os/firmware_event_reporter.h"
#include "os/pci_slot_finder.h"
#include "os/topology_reporter.h"
#include "os/windows_pci_info.h"
#include "platform/win32.h"

#include <string>

namespace OperatingSystem {

// The operating-system node on Windows. A request that no lower node answers ends here.
class DefaultWindows : public OsInterface,
                       public TopologyReporter,
                       public FirmwareEventReporter,
                       public ReadOp<void, std::string>,
                       public ReadOp<WindowsPciInfo, _CORVANE_HOST_DEVICE_INFO>,
                       public WriteOp<void, SystemEVRequestStruct>,
                       public ReadOp<Hardware::DefaultLogicalDrive, _CORVANE_DRIVE_INFO>,
                       public DiscoveryOp<Hardware::DefaultLogicalDrive, DeviceList>,
                       public WriteOp<Hardware::DefaultLogicalDrive, _CORVANE_DEREG_NEW_DISK>,
                       public WriteOp<const unsigned long, _CORVANE_REG_NEW_DISK> {
public:
    // The machine constants. The drivers find them as a property of this node.
    struct Consts : MemoryManaged {
        static constexpr uint8_t m_dataOut = SCSI_IOCTL_DATA_OUT;
        static constexpr uint8_t m_dataIn = SCSI_IOCTL_DATA_IN;
        static constexpr uint8_t m_dataUnspecified = SCSI_IOCTL_DATA_UNSPECIFIED;
        static constexpr uint32_t m_maxScsiPort = 255;
        static constexpr const char* m_scsiPortNameFormat = R"(\\.\Scsi%d:)";
    };

    // Says in `*ifMatch` whether this variant suits the machine, which this one always does.
    explicit DefaultWindows(bool* ifMatch);

    CountedPtr<Mutex> createMutex() override;
    LockedCountedPtr<AsynExecutor> createAsynExecutor() override;
    LockedCountedPtr<TimeService> createTimeService() override;
    void refresh() override;

    CORVANE_STATUS read(void*, std::string* name) override;
    CORVANE_STATUS read(WindowsPciInfo* location, _CORVANE_HOST_DEVICE_INFO* info) override;
    CORVANE_STATUS write(void*, SystemEVRequestStruct* variable) override;
    CORVANE_STATUS read(Hardware::DefaultLogicalDrive* drive, _CORVANE_DRIVE_INFO* info) override;
    CORVANE_STATUS discover(Hardware::DefaultLogicalDrive* drive, CORVANE_OBJECT_TYPE childType,
                            DeviceList* children) override;
    CORVANE_STATUS write(Hardware::DefaultLogicalDrive* drive, _CORVANE_DEREG_NEW_DISK*) override;
    CORVANE_STATUS write(const unsigned long* port, _CORVANE_REG_NEW_DISK*) override;

protected:
    bool m_isIa64 = false;

private:
    const PciSlotFinder m_slotFinder;
};

} // namespace OperatingSystem
