#include "model/corvane_root.h"

#include "chain/operating_system_interface.h"
#include "chain/request_records.h"
#include "model/discoverer_loader.h"
#include "model/timed_calls.h"
#include "os/change_reporter.h"

#include <bit>
#include <cstring>
#include <mutex>
#include <type_traits>

using OperatingSystem::OsInterface;

CorvaneRoot* CorvaneRoot::instance()
{
    OsInterface::instance();
    const std::lock_guard guard(s_mutex);
    if (!s_instance)
        s_instance = new CorvaneRoot(DiscovererLoader::load());
    return s_instance;
}

void CorvaneRoot::destroyInstance()
{
    const std::lock_guard guard(s_mutex);
    delete std::exchange(s_instance, nullptr);
}

CorvaneRoot::CorvaneRoot(OwnedDeviceList discoverers)
{
    std::map<CORVANE_OBJECT_TYPE, std::unique_ptr<ClassDiscoverer>> classes;
    for (ManageableDevice*& discoverer : discoverers) {
        const CORVANE_OBJECT_TYPE type = discoverer->classType();
        if (!classes.contains(type))
            classes[type] = std::make_unique<ClassDiscoverer>(type);
        classes[type]->addDiscoverer(OwnedDeviceList::take(discoverer));
    }
    for (auto& [type, discoverer] : classes)
        m_deviceClasses[type] = std::make_unique<CorvaneDeviceClass>(std::move(discoverer));
    setSourceHandle(0);
}

CORVANE_STATUS CorvaneRoot::openObject(uint32_t typeAndFlags, CorvaneAPIInterface** out)
{
    CV_ASSERT(isInvariant());
    if (!out)
        return kCVSErrRequestFailed;
    *out = nullptr;

    const auto found = m_deviceClasses.find(typeOf(typeAndFlags));
    if (found == m_deviceClasses.end())
        return kCVSErrNotSupported;
    if (asksForRefresh(typeAndFlags))
        found->second->refresh();
    *out = found->second.get();
    return kCVSInfoNoErr;
}

CORVANE_STATUS CorvaneRoot::enumObject(uint32_t typeAndFlags, uint32_t index, CorvaneAPIInterface** out)
{
    if (!out)
        return kCVSErrRequestFailed;
    return index == 0 ? openObject(typeAndFlags, out) : kCVSInfoNoMoreObjects;
}

CORVANE_STATUS CorvaneRoot::getObjectInfo(uint32_t code, uint32_t arg, void* buffer, uint32_t* size)
{
    CV_ASSERT(isInvariant());
    if (code == CV_INFO_OBJECT)
        return describeAs(CV_OBJ_ROOT, buffer, size);
    return CorvaneAPIInterface::getObjectInfo(code, arg, buffer, size);
}

CORVANE_STATUS CorvaneRoot::controlObject(uint32_t code, uint32_t arg, void* buffer, uint32_t* size)
{
    CV_ASSERT(isInvariant());
    if (code != CV_CTRL_SYSTEM_EV)
        return kCVSErrNotSupported;
    return withRecord<_CORVANE_SYSTEM_EV_REQUEST>(buffer, size, [&](auto* record) {
        SystemEVRequestStruct request{arg, record};
        return OsInterface::instance()->dispatch<WriteOp<void, SystemEVRequestStruct>>(&request);
    });
}

CORVANE_STATUS CorvaneRoot::setObjectInfo(uint32_t code, void* buffer, uint32_t* size)
{
    CV_ASSERT(isInvariant());
    switch (code) {
    case CV_SET_REG_EVENT:
        return withRecord<_CORVANE_REG_EVENT>(buffer, size, [&](auto* record) { return registerCallback(record); });
    case CV_SET_DEREG_EVENT:
        return withRecord<_CORVANE_DEREG_EVENT>(buffer, size, [&](auto* record) { return unregisterCallback(record); });
    case CV_SET_REQUEST_TIMEOUT:
        return withRecord<uint32_t>(buffer, size, [](const void* unaligned) {
            uint32_t seconds = 0;
            std::memcpy(&seconds, unaligned, sizeof seconds);
            setRequestTimeout(seconds);
            return kCVSInfoNoErr;
        });
    default:
        return kCVSErrNotSupported;
    }
}

CorvaneAPIInterface* CorvaneRoot::findObject(const std::string& deviceText)
{
    CorvaneAPIInterface* found = nullptr;
    for (const auto& [type, deviceClass] : m_deviceClasses)
        found = betterMatch(found, deviceClass->findObject(deviceText));
    return found;
}

template <class Change, class Event>
void CorvaneRoot::poll(Entry* entry)
{
    auto* reporter = dynamic_cast<CcChangeReporter<Change>*>(OsInterface::instance());
    if (!reporter)
        return;

    const CountedPtr<MemoryManaged> previous = entry->m_snapshot;
    std::list<Change> changes;
    reporter->reportChanges(previous, &entry->m_snapshot, &changes);
    if (!previous.get())
        return;

    const auto clock = OsInterface::instance()->createTimeService();
    for (Change& change : changes) {
        Event event{.time = std::bit_cast<_CORVANE_TIME_STAMP>(clock->now()), .handle = findObject(change.m_device)};
        if constexpr (std::is_same_v<Change, ChangeReporter::FwEventChange>) {
            event.length = change.m_length;
            event.data = change.m_data.data();
        }
        report(&event, *entry);
    }
}

bool CorvaneRoot::onChange(Entry* entry)
{
    CV_ASSERT(isInvariant());
    switch (entry->m_registration.eventKind) {
    case CV_EVENT_TOPOLOGY_CHANGE:
        poll<ChangeReporter::TopologyChange, _CORVANE_EVENT_TOPOLOGY_CHANGE>(entry);
        return true;
    case CV_EVENT_FIRMWARE_EVENT:
        poll<ChangeReporter::FwEventChange, _CORVANE_EVENT_FIRMWARE_EVENT>(entry);
        return true;
    default:
        return false;
    }
}
