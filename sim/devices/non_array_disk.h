#pragma once

#include "sim/core/server.h"
#include "sim/devices/scsi_target.h"

#include <string>
#include <vector>

namespace sim {

// A disk that Windows drives itself, and that takes the SCSI and ATA pass-through controls.
class NonArrayDisk : public Device, public ScsiTarget {
public:
    enum Kind { kSas, kSataBehindSas, kSata };

    NonArrayDisk(Kind kind, PnpDevice& entry);

    // A new disk, with its Plug and Play entry below the controller's.
    static NonArrayDisk& attach(Server& server, const PnpDevice& controller, Kind kind);

    bool control(Control& control) override;

    PnpDevice& pnp;
    Bytes vpdPageList;
    Bytes ataRegisters = bytes("00 00 00 00 00 40 50 00"); // as a direct ATA command leaves them

    // Each control, as "SCSI direction 1, 512 bytes, 30 s: <CDB>" or "ATA flags 3, 512 bytes, 2 s: <task file>".
    std::vector<std::string> received;
    Bytes written; // the data of the last command that sent any

private:
    bool scsiPassThrough(Control& control);
    bool ataPassThrough(Control& control);
    ScsiResult executeOther(const Bytes& cdb, Bytes& data) override;
    void note(const std::string& heading, size_t length, uint32_t timeout, const Bytes& command);

    const Kind m_kind;
};

} // namespace sim
