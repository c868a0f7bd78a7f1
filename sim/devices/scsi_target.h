#pragma once

#include "sim/core/bytes.h"

#include <optional>
#include <string>

namespace sim {

struct ScsiResult {
    uint8_t scsiStatus = 0;
    uint16_t commandStatus = 0;
    Bytes sense;

    // CHECK CONDITION, with ILLEGAL REQUEST in its sense data.
    static ScsiResult rejected();
};

// Anything that takes SCSI commands. It answers INQUIRY, and takes any other command without a word.
class ScsiTarget {
public:
    virtual ~ScsiTarget() = default;

    // `data` is the transfer: what was sent, or zeroed room for the reply.
    ScsiResult execute(const Bytes& cdb, Bytes& data);

    // The 36 bytes of standard INQUIRY data.
    Bytes inquiryData() const;

    uint8_t deviceType = 0;
    std::string vendor = "VORTEL";
    std::string product = "DISK";
    std::string revision = "1.00";
    Bytes uniqueId; // 16 bytes, for the device identification page; without them it has none

    Bytes medium;                      // what any other command reads
    std::optional<ScsiResult> verdict; // when set, how every command ends

protected:
    virtual ScsiResult executeOther(const Bytes& cdb, Bytes& data);
};

// Vital product data page 0x83, with one NAA descriptor and one vendor-specific one.
Bytes identificationPage(const Bytes& uniqueId);

} // namespace sim
