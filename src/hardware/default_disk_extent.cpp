#include "hardware/default_disk_extent.h"

#include "base/text.h"

namespace Hardware {

DefaultDiskExtent::DefaultDiskExtent(RequestChainNodePtr parent, uint32_t extentNumber, uint64_t startingOffset,
                                     uint64_t length, std::string mountPath)
    : RequestChainNode(noProperty(), std::move(parent)), m_extentNumber(extentNumber), m_startingOffset(startingOffset),
      m_length(length), m_mountPath(std::move(mountPath))
{}

CORVANE_STATUS DefaultDiskExtent::read(void*, std::string* name)
{
    *name = formatText("extent %d", m_extentNumber);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultDiskExtent::read(void*, _CORVANE_DISK_EXTENT_INFO* info)
{
    info->extentNumber = m_extentNumber;
    info->startingOffset = m_startingOffset;
    info->extentLength = m_length;
    if (info->nameCount != 0) {
        setText(info->names[0], m_mountPath);
        info->nameCount = 1;
    }
    return kCVSInfoNoErr;
}

} // namespace Hardware
