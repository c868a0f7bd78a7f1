#pragma once

// The library's one door to Windows.

#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cfgmgr32.h>
#include <ntddscsi.h>
#include <setupapi.h>
#include <winioctl.h>

// What the drivers see of the structures that hold pointers.
static_assert(sizeof(SCSI_PASS_THROUGH_DIRECT) == 44);
static_assert(sizeof(ATA_PASS_THROUGH_DIRECT) == 40);

#else

#include "platform/win32_native.h"

#endif

static_assert(sizeof(SRB_IO_CONTROL) == 28);
static_assert(sizeof(OSVERSIONINFOEXA) == 156);
