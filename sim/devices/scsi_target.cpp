/*
 * Carries out SCSI commands for the simulated devices. execute() ends a command with `verdict` if
 * that is set, answers standard INQUIRY and page 0x83 itself, and passes everything else to
 * executeOther, which derived classes can replace.
 */
#include "sim/devices/scsi_target.h"

namespace sim {

ScsiResult ScsiResult::rejected()
{
    return {2, 1, bytes("70 00 05 00 00 00 00 0A 00 00 00 00 24 00")};
}

Bytes identificationPage(const Bytes& uniqueId)
{
    Bytes page = bytes("00 83 00 1C 01 03 00 10");
    page.resize(32);
    // The id fills bytes 8 to 23, right up to the second descriptor, so it must be 16 bytes long.
    put(page, 8, uniqueId);
    put(page, 24, bytes("01 00 00 04"));
    return page;
}

Bytes ScsiTarget::inquiryData() const
{
    Bytes reply(36);
    reply[0] = deviceType;
    putText(reply, 8, 8, vendor, ' ');
    putText(reply, 16, 16, product, ' ');
    putText(reply, 32, 4, revision, ' ');
    return reply;
}

ScsiResult ScsiTarget::execute(const Bytes& cdb, Bytes& data)
{
    // This comes first, so a forced ending leaves `data` untouched.
    if (verdict)
        return *verdict;
    if (cdb.size() < 6 || cdb[0] != 0x12)
        return executeOther(cdb, data);

    if ((cdb[1] & 1) == 0)
        transfer(data, inquiryData());
    else if (cdb[2] == 0x83 && !uniqueId.empty())
        transfer(data, identificationPage(uniqueId));
    else
        return executeOther(cdb, data);
    return {};
}

ScsiResult ScsiTarget::executeOther(const Bytes& cdb, Bytes& data)
{
    // An INQUIRY gets this far only if its CDB is too short or it asks for a page that the device
    // does not have.
    if (!cdb.empty() && cdb[0] == 0x12)
        return ScsiResult::rejected();
    transfer(data, medium);
    return {};
}

} // namespace sim
