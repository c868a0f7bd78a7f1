#pragma once

#include "base/signature.h"
#include "hardware/bmic_replies.h"
#include "hwinterface/win32_io_control_command_group.h"
#include "os/volume_scan.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace I2CV3 {

// A snapshot of the Windows disks and their volumes, by each disk's unique identifier.
class LogicalDriveMap {
public:
    struct DiskInfo {
        std::string m_diskName; // \\.\PhysicalDriveN
        VolumeList m_volumes;
    };

    // The current snapshot, taken now if there is none.
    static std::shared_ptr<const LogicalDriveMap> instance();

    // Has the next instance() take a new one. Those who hold the old one keep it.
    static void release();

    LogicalDriveMap();

    std::optional<DiskInfo> lookup(const UniqueId& id) const;

    // Asks the drive itself for its identifier.
    std::optional<DiskInfo> findByController(const SchemaObjectEssentialData& logicalDrive,
                                             const Win32IoCtlCmdGroup& group) const;

private:
    bool isInvariant() const { return m_signature.isSigned(); }

    CSign m_signature;
    std::map<UniqueId, DiskInfo> m_disks;
};

} // namespace I2CV3
