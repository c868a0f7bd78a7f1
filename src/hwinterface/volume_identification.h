#pragma once

#include "hardware/bmic_replies.h"
#include "hwinterface/win32_io_control_command_group.h"

#include <optional>
#include <string>

// The NAA 6 identifier in a device's identification page, which ties a logical drive to its Windows disk.
namespace I2CV3::VolumeIdentification {

// Nothing, too, for a disk that has no SCSI address.
std::optional<UniqueId> identifyDisk(const std::string& diskPath);

std::optional<UniqueId> identifyThroughController(const SchemaObjectEssentialData& logicalDrive,
                                                  const Win32IoCtlCmdGroup& group);

} // namespace I2CV3::VolumeIdentification
