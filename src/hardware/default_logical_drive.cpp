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
    *name = formatText("ldrive %d", m_driveNumber);
    // An external drive's number is only its place in a list, and a local drive may have the same one.
    if (m_external)
        *name += ' ' + bytesToHexString(lunAddress());
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultLogicalDrive::read(void*, _CORVANE_SCSI_ADDRESSING_INFO* info)
{
    if (m_driveNumber > 0xFF)
        return kCVSErrRequestFailed; // cut to a byte, it would be another drive's address
    *info = {.bus = 0, .target = byteOf(m_driveNumber, 0), .lun = 0};
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultLogicalDrive::read(void*, _CORVANE_BMIC_INFO* info)
{
    info->bmicIndex = m_driveNumber;
    return kCVSInfoNoErr;
}

} // namespace Hardware
