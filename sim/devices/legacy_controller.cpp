/*
 * Handles three driver requests of a legacy array controller, chosen by signature and control
 * code: a BMIC command, a SCSI command and a description of the controller. Each works in place on
 * the whole request buffer, whose header MiniportDevice::control has already checked, and leaves
 * its reply there.
 */
#include "sim/devices/legacy_controller.h"

namespace sim {

bool LegacyController::miniport(const std::string& signature, uint32_t controlCode, Bytes& buffer)
{
    if (signature == "QRVM&P" && controlCode == 3)
        bmicCommand(buffer);
    else if (signature == "QRVM&P" && controlCode == 4)
        scsiCommand(buffer);
    else if (signature == "QRVM&P" && controlCode == 5)
        describe(buffer);
    else
        return false;
    return true;
}

void LegacyController::bmicCommand(Bytes& buffer) const
{
    require(buffer.size() >= 44 && buffer.size() <= 44 + 65535, "at most 65535 bytes of data, and a status");

    // The data lies between a 40-byte head and a 4-byte status: a buffer of 556 bytes carries 512,
    // with the status at byte 552.
    Bytes data = slice(buffer, 40, buffer.size() - 44);
    const bool taken = bmic(buffer[29], buffer[28], slice(buffer, 30, 4), data);
    put(buffer, 40, data);
    // A command that the firmware refuses gives 1, whatever bmicStatus is.
    buffer[40 + data.size()] = taken ? bmicStatus : 1;
}

void LegacyController::scsiCommand(Bytes& buffer)
{
    require(buffer.size() > 86 && buffer.size() <= 86 + 65535, "1 to 65535 bytes of data");
    require(buffer[41] <= 24, "a CDB of at most 24 bytes");

    Bytes data = slice(buffer, 86, buffer.size() - 86);
    const ScsiResult result = targetAt(buffer[29], buffer[28]).execute(slice(buffer, 58, buffer[41]), data);
    // The command status goes above the SCSI status: 1 and 2 give 0x00010002.
    putLittleEndian(buffer, 82, 4, uint32_t{result.commandStatus} << 16 | result.scsiStatus);
    put(buffer, 86, data);
}

void LegacyController::describe(Bytes& buffer) const
{
    require(buffer.size() == 45, "45 bytes for the controller's information");
    putLittleEndian(buffer, 28, 4, ioAddress);
    putLittleEndian(buffer, 36, 4, configuration.boardId);
    put(buffer, 40, Bytes{configuration.busType, configuration.pciBus});
}

} // namespace sim
