/*
 * Answers CSMI requests for a SAS adapter: its configuration, its status, a list of its PHYs, and
 * SCSI commands to what is attached to them. miniport() picks the answer by signature and control
 * code and writes it into the request buffer. A caller finds a port and a SAS address in the PHY
 * list and sends both back in a pass-through, which looks the device up by them.
 */
#include "sim/devices/sas_adapter.h"

#include <algorithm>

namespace sim {

SasAdapter::SasAdapter()
{
    configuration.controllerClass = 5;
}

SasAdapter::Attached& SasAdapter::addDisk(uint8_t phy, std::string_view sasAddress, uint8_t protocols)
{
    // A PHY that is already in use keeps its object, so settings other than the three below
    // survive.
    Attached& disk = phys[phy];
    disk.sasAddress = bytes(sasAddress);
    disk.port = phy;
    disk.protocols = protocols;
    return disk;
}

bool SasAdapter::miniport(const std::string& signature, uint32_t controlCode, Bytes& buffer)
{
    // Other signatures are refused, but a CSMI request with an unknown code is still taken, and
    // its reply has only the return code changed.
    if (!signature.starts_with("CSMI"))
        return false;

    if (signature == "CSMIALL" && controlCode == 2) {
        require(buffer.size() >= 208, "room for the configuration");
        configuration.writeTo(buffer);
        for (size_t i = 0; i < revisions.size(); ++i)
            putLittleEndian(buffer, 162 + 2 * i, 2, revisions[i]);
    } else if (signature == "CSMIALL" && controlCode == 3) {
        require(buffer.size() >= 64, "room for the status");
        putLittleEndian(buffer, 28, 4, status);
    } else if (signature == "CSMISAS" && controlCode == 20) {
        describePhys(buffer);
    } else if (signature == "CSMISAS" && controlCode == 24) {
        passThrough(buffer);
    }
    return true;
}

void SasAdapter::describePhys(Bytes& buffer) const
{
    require(buffer.size() >= 2080, "room for 32 PHYs");
    buffer[28] = phyCount;
    for (const auto& [number, attached] : phys) {
        // Records are 64 bytes after a 32-byte head: PHY 3 starts at byte 224, and PHY 31 ends at
        // 2080, the size required above.
        const size_t record = 32 + size_t{64} * number;
        buffer.at(record + 28) = attached.port;
        buffer.at(record + 36) = attached.attachedType;
        buffer.at(record + 39) = attached.protocols;
        put(buffer, record + 48, attached.sasAddress);
    }
}

void SasAdapter::passThrough(Bytes& buffer)
{
    const uint32_t direction = littleEndian(buffer, 68, 4);
    require(direction == 1 || direction == 2 || direction == 4, "a defined direction");
    require(buffer[48] <= 16, "a CDB of at most 16 bytes");
    Bytes data = slice(buffer, 368, littleEndian(buffer, 96, 4));

    const auto addressed = std::find_if(phys.begin(), phys.end(), [&](const auto& phy) {
        return phy.second.port == buffer[29] && phy.second.sasAddress == slice(buffer, 32, 8);
    });
    if (addressed == phys.end()) {
        // This overwrites the return code that MiniportDevice::control put there, and the rest of
        // the request stays as it was.
        putLittleEndian(buffer, 20, 4, 1);
        return;
    }

    const ScsiResult result = addressed->second.execute(slice(buffer, 52, buffer[48]), data);
    buffer[104] = result.sense.empty() ? 0 : 2;
    buffer[105] = result.scsiStatus;
    // The sense length is big-endian, unlike the other numbers here: 14 bytes are written as 00
    // 0E.
    putBigEndian(buffer, 106, 2, result.sense.size());
    put(buffer, 108, result.sense);
    // A failed command reports no transferred bytes, though a read still copies its data back
    // below.
    putLittleEndian(buffer, 364, 4, result.scsiStatus == 0 ? data.size() : 0);
    if (direction == 1)
        put(buffer, 368, data);
}

} // namespace sim
