/*
 * Passes a discovery on to the class's discoverers in the order they were added, all with the same
 * output list. Their own statuses are dropped.
 */
#include "model/class_discoverer.h"

#include "base/text.h"

void ClassDiscoverer::addDiscoverer(std::unique_ptr<ManageableDevice> pDiscoverer)
{
    CV_ASSERT(isInvariant());
    // The group reports one class type for all its members, so a discoverer of another class must
    // not get in.
    CV_ASSERT(pDiscoverer->classType() == m_classType);
    m_discoverers.push_back(std::move(pDiscoverer));
}

std::string ClassDiscoverer::name()
{
    return formatText("class 0x%x", m_classType);
}

CORVANE_STATUS ClassDiscoverer::discover(CORVANE_OBJECT_TYPE childType, DeviceList* out)
{
    CV_ASSERT(isInvariant());
    for (const auto& discoverer : m_discoverers)
        discoverer->discover(childType, out);
    return kCVSInfoNoErr;
}
