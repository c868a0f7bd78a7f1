#include "bench/array_server.h"

#include "sim/devices/ciss_controller.h"

#include <stdexcept>

namespace bench {

void check(CORVANE_STATUS status)
{
    if (status != kCVSInfoNoErr)
        throw std::runtime_error("a call ended with status " + std::to_string(status));
}

ArrayServer::ArrayServer(uint32_t drives) : m_drives(drives)
{
    server.keepsSent = false;
    auto& controller = server.add<sim::CissController>(sim::scsiPort(0), sim::CissController::kSas);
    for (uint32_t position = 0; position < drives; ++position)
        controller.firmware.addPhysicalDrives({position});

    check(m_library.emplace().initStatus());
    m_class = child(nullptr, CV_OBJ_HOST_ARRAY, 0);
    m_controller = child(m_class, CV_OBJ_HOST_CONTROLLER, 0);
}

ArrayServer::~ArrayServer()
{
    // The worker of the last timed call may still hold the DLL.
    m_library.reset();
    sim::Library::waitUntilUnloaded();
}

void ArrayServer::discoverDrives() const
{
    for (CORVANE_HANDLE parent : {m_controller, m_class})
        for (uint32_t index = 0; index < m_drives; ++index)
            child(parent, CV_OBJ_PHYSICAL_DISK, index);
}

CORVANE_HANDLE ArrayServer::firstDrive() const
{
    return child(m_controller, CV_OBJ_PHYSICAL_DISK, 0);
}

void ArrayServer::readPresence(CORVANE_HANDLE drive) const
{
    CORVANE_PRESENCE_INFO presence{};
    uint32_t size = sizeof presence;
    check(m_library->getObjectInfo(drive, CV_INFO_PRESENCE, 0, &presence, &size));
}

void ArrayServer::setTimeout(uint32_t seconds) const
{
    uint32_t size = sizeof seconds;
    check(m_library->setObjectInfo(nullptr, CV_SET_REQUEST_TIMEOUT, 0, &seconds, &size));
}

CORVANE_HANDLE ArrayServer::child(CORVANE_HANDLE parent, uint32_t type, uint32_t index) const
{
    CORVANE_HANDLE found = nullptr;
    check(m_library->enumObject(parent, type, index, &found, 0, 0));
    return found;
}

} // namespace bench
