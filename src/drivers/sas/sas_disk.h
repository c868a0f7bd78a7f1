#pragma once

#include "chain/request_records.h"
#include "hardware/default_physical_drive.h"

#include <array>
#include <string>

namespace Driver {

using SasAddress = std::array<uint8_t, 8>;

struct PhysicalDiskAddress {
    uint8_t portIdentifier; // of the adapter
    SasAddress sasAddress;
};

// A SAS or SATA disk on a PHY of a SAS adapter.
class SasDisk final : public Hardware::DefaultPhysicalDrive, public WriteOp<void, ScsiRequestStruct> {
public:
    SasDisk(RequestChainNodePtr adapter, uint32_t phy, const PhysicalDiskAddress& address);

    CORVANE_STATUS read(void*, std::string* name) override;
    CORVANE_STATUS write(void*, ScsiRequestStruct* scsi) override;

private:
    const PhysicalDiskAddress m_address;
};

} // namespace Driver
