#include "drivers/driver_node.h"

#include "chain/operating_system_interface.h"
#include "os/default_windows.h"

namespace Driver {

DriverNode::DriverNode(const char* name, CORVANE_OBJECT_TYPE classType)
    : RequestChainNode(noProperty(), OperatingSystem::OsInterface::instance()->getSelf()), m_name(name),
      m_classType(classType)
{}

CORVANE_STATUS DriverNode::read(void*, ClassTypeStruct* answer)
{
    answer->classType = m_classType;
    return kCVSInfoNoErr;
}

CORVANE_STATUS DriverNode::read(void*, std::string* name)
{
    *name = m_name;
    return kCVSInfoNoErr;
}

uint32_t DriverNode::highestScsiPort() const
{
    return getProperty<OperatingSystem::DefaultWindows::Consts>()->m_maxScsiPort;
}

} // namespace Driver
