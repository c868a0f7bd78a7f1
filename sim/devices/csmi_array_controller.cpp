#include "sim/devices/csmi_array_controller.h"

namespace sim {

bool CsmiArrayController::miniport(const std::string& signature, uint32_t controlCode, Bytes& buffer)
{
    if (signature == "VTLCSMI" && controlCode == 2)
        configuration.writeTo(buffer);
    else if (signature == "VTLBMIC" && controlCode == 1)
        bmicCommand(buffer);
    else if (signature == "VTLBMIC" && controlCode == 2)
        scsiCommand(buffer);
    else
        return false;
    return true;
}

void CsmiArrayController::bmicCommand(Bytes& buffer) const
{
    constexpr uint32_t kInvalidCommand = 4;
    require(buffer.size() > 92, "a data area");

    Bytes data = slice(buffer, 92, buffer.size() - 92);
    const bool taken = bmic(buffer[29], buffer[28], slice(buffer, 32, 4), data);
    putLittleEndian(buffer, 60, 4, taken ? bmicStatus : kInvalidCommand);
    put(buffer, 92, data);
}

void CsmiArrayController::scsiCommand(Bytes& buffer)
{
    require(buffer.size() >= 124, "a reply area");
    require(buffer[31] <= 16, "a CDB of at most 16 bytes");

    Bytes data = slice(buffer, 124, buffer.size() - 124);
    const ScsiResult result = targetAt(buffer[28], buffer[29]).execute(slice(buffer, 32, buffer[31]), data);
    putLittleEndian(buffer, 92, 4, result.commandStatus);
    buffer[105] = result.scsiStatus;
    put(buffer, 124, data);
}

} // namespace sim
