#pragma once

#include "hardware/default_non_tolvix_physical_drive.h"
#include "os/windows_handle.h"

namespace Driver::NonArray {

// Tries a harmless read over each transport in turn, and stops at the first that suits the disk.
Hardware::DriveType probeDriveType(const OperatingSystem::WinHandle& disk);

} // namespace Driver::NonArray
