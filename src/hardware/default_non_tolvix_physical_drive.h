#pragma once

#include "hardware/default_physical_drive.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Hardware {

// Names the transport that a non-array disk needs. Callers see these values.
enum class DriveType : uint8_t { Unknown = 0, Sas = 1, SataBehindSas = 2, Sata = 3 };

// A non-array disk as the operating system describes it.
struct PhysicalDriveProperty : MemoryManaged {
    uint8_t bus = 0;
    uint8_t target = 0;
    uint8_t lun = 0;
    uint16_t driveNumber = 0;
    uint32_t deviceInstance = 0;
    bool hasPath = false; // without one, devicePath holds a placeholder that all such disks share
    std::string devicePath;
    std::string description;
    std::string friendlyName;
    std::string objectName;
    std::string location;
};

// Travels up to the driver with each SCSI request of a disk. The driver may change the drive type.
struct NonTXPhysicalDriveDetails {
    DriveType driveType;
    std::string devicePath;
};

// A disk on a non-array controller.
class DefaultNonTolvixPhysicalDrive final : public DefaultPhysicalDrive {
public:
    DefaultNonTolvixPhysicalDrive(const PhysicalDriveProperty& disk, RequestChainNodePtr parent)
        : DefaultPhysicalDrive(makeProperty<PhysicalDriveProperty>(disk), std::move(parent), disk.driveNumber)
    {}

    const PhysicalDriveProperty& property() const { return *getLocalProperty<PhysicalDriveProperty>(); }

    DriveType driveType() const { return m_driveType; }
    void setDriveType(DriveType type) { m_driveType = type; }

    // The name binds a handle to its disk across refreshes, so it leaves out the drive number, which
    // changes when a neighbour is unplugged.
    CORVANE_STATUS read(void*, std::string* name) override
    {
        const PhysicalDriveProperty& disk = property();
        *name = "pdrive " + (disk.hasPath ? disk.devicePath : std::to_string(disk.deviceInstance));
        return kCVSInfoNoErr;
    }

private:
    std::atomic<DriveType> m_driveType{DriveType::Unknown};
};

} // namespace Hardware
