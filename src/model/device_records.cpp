#include "model/device_records.h"

#include "chain/operating_system_interface.h"

DeviceRecords::DeviceRecords(std::span<const CORVANE_OBJECT_TYPE> types)
{
    for (const CORVANE_OBJECT_TYPE type : types)
        m_record[type].lock = OperatingSystem::OsInterface::instance()->createMutex();
}

auto DeviceRecords::recordOf(CORVANE_OBJECT_TYPE type) -> Record&
{
    CV_ASSERT(isInvariant());
    CV_ASSERT(m_record.find(type) != m_record.end());
    return m_record.at(type);
}
