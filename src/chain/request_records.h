#pragma once

#include <corvane/corvane.h>

#include <cstdint>

// The records of those requests that have no public record of their own, or need a word beside it.
// They own nothing and last for one dispatch.

struct BmicRequestStruct {
    uint32_t direction;
    _CORVANE_BMIC_REQUEST* request;
};

struct ScsiRequestStruct {
    uint32_t direction;
    _CORVANE_SCSI_REQUEST* request;
};

struct CsmiRequestStruct {
    uint32_t controlCode;
    _CORVANE_CSMI_REQUEST* request;
};

struct PassthruRequestStruct {
    uint32_t direction;
    _CORVANE_PASSTHRU_REQUEST* request;
};

struct SystemEVRequestStruct {
    uint32_t operation;
    _CORVANE_SYSTEM_EV_REQUEST* request;
};

struct ClassTypeStruct {
    CORVANE_OBJECT_TYPE classType;
};

// The Windows SCSI port of a host controller.
struct ScsiPortStruct {
    uint32_t port;
};

// Open and close carry nothing: their record pointer is null.
struct OpenDumbStruct {};
struct CloseDumbStruct {};
