#include "os/default_windows.h"

#include "base/bytes.h"
#include "os/asynchronous_executor.h"
#include "os/environment_variables.h"
#include "os/extent_cache.h"
#include "os/logical_drive_disk.h"
#include "os/mutex.h"
#include "os/time_service.h"
#include "os/windows_port.h"

namespace OperatingSystem {

DefaultWindows::DefaultWindows(bool* ifMatch)
{
    setLocalProperty(new Consts);
    *ifMatch = true;
}

CountedPtr<Mutex> DefaultWindows::createMutex()
{
    return CountedPtr<Mutex>(new MutexImpl);
}

LockedCountedPtr<AsynExecutor> DefaultWindows::createAsynExecutor()
{
    return LockedCountedPtr<AsynExecutor>(new AsynExecutorImpl);
}

LockedCountedPtr<TimeService> DefaultWindows::createTimeService()
{
    return LockedCountedPtr<TimeService>(new TimeServiceImpl);
}

void DefaultWindows::refresh()
{
    ExtInfo::instance().refresh();
}

CORVANE_STATUS DefaultWindows::read(void*, std::string* name)
{
    *name = "WindowsOsSingleton";
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindows::read(Hardware::DefaultLogicalDrive* drive, _CORVANE_DRIVE_INFO* info)
{
    *info = driveInfoOf(*drive);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindows::discover(Hardware::DefaultLogicalDrive* drive, CORVANE_OBJECT_TYPE childType,
                                        DeviceList* children)
{
    if (childType == CV_OBJ_DISK_EXTENT)
        discoverDiskExtents(*drive, children);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindows::write(Hardware::DefaultLogicalDrive* drive, _CORVANE_DEREG_NEW_DISK*)
{
    return carriesVolumeNow(*drive) ? kCVSErrDriver : kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindows::read(WindowsPciInfo* location, _CORVANE_HOST_DEVICE_INFO* info)
{
    info->pciSegment = byteOf(location->m_segment, 0);
    info->pciBus = byteOf(location->m_bus, 0);
    info->pciDevice = byteOf(location->m_device, 0);
    info->pciFunction = byteOf(location->m_function, 0);
    m_slotFinder.determinePciSlot(info, m_isIa64);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultWindows::write(void*, SystemEVRequestStruct* variable)
{
    return exchangeEnvironmentVariable(variable->operation, *variable->request);
}

CORVANE_STATUS DefaultWindows::write(const unsigned long* port, _CORVANE_REG_NEW_DISK*)
{
    return WinPort(static_cast<uint32_t>(*port)).rescanBus() ? kCVSInfoNoErr : kCVSErrDriver;
}

} // namespace OperatingSystem
