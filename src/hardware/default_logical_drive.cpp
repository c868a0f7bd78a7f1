#include "hardware/default_logical_drive.h"

#include "base/text.h"

namespace Hardware {

DefaultLogicalDrive::DefaultLogicalDrive(RequestChainNodePtr parent, uint32_t driveNumber, const UniqueId& uniqueId,
                                         const std::optional<External>& external)
    : RequestChainNode(noProperty(), std::move(parent)), m_driveNumber(driveNumber), m_uniqueId(uniqueId),
      m_external(external.has_value()), m_details(external.value_or(External{}))
{}

CORVANE_STATUS DefaultLogicalDrive::read(void*, std::string* name)
{
    // An external drive's number is only its place in a list: it shifts when an earlier volume goes, and a
    // local drive may have the same one. Its LUN address is its own.
    *name = m_external ? "ldrive " + bytesToHexString(lunAddress()) : formatText("ldrive %d", m_driveNumber);
    return kCVSInfoNoErr;
}

// No BMIC unit and no SCSI target names a volume of an external array, so neither read answers for one: a
// caller that went by its number would reach the local drive of that number. Its LUN address reaches it.

CORVANE_STATUS DefaultLogicalDrive::read(void*, _CORVANE_SCSI_ADDRESSING_INFO* info)
{
    if (m_external)
        return kCVSErrNotSupported;
    if (m_driveNumber > 0xFF)
        return kCVSErrRequestFailed; // cut to a byte, it would be another drive's address
    *info = {.bus = 0, .target = byteOf(m_driveNumber, 0), .lun = 0};
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultLogicalDrive::read(void*, _CORVANE_BMIC_INFO* info)
{
    if (m_external)
        return kCVSErrNotSupported;
    info->bmicIndex = m_driveNumber;
    return kCVSInfoNoErr;
}

} // namespace Hardware
