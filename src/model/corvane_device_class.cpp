/*
 * Lets a caller enumerate all objects of a type in a device class with one index, wherever they
 * sit in the tree. enumObject has the tree walked if the type has no current record, and then
 * reads the type's flat list. The tree's objects enter and leave those lists through objectAdded
 * and objectRemoved, with m_mapMutex guarding them. refresh drops the records, so that the next
 * enumeration walks again.
 */
#include "model/corvane_device_class.h"

#include "chain/operating_system_interface.h"
#include "model/api_tree_walker.h"

#include <mutex>

CorvaneDeviceClass::CorvaneDeviceClass(std::unique_ptr<ClassDiscoverer> classDiscoverer)
    : m_records(TopologyConfiguration::children(classDiscoverer->classType()))
{
    // The lists come before the tree, because objectAdded expects a list for the type of each
    // object it is told of. The discoverer is also read here before the next line moves it away.
    TopologyConfiguration::initChildMap(classDiscoverer->classType(), &m_managedDeviceMap);
    m_schemaObject = std::make_unique<CorvaneSchemaObject>(std::move(classDiscoverer), this, CV_OBJ_NONE);
}

CORVANE_STATUS CorvaneDeviceClass::enumObject(uint32_t typeAndFlags, uint32_t index, CorvaneAPIInterface** out)
{
    CV_ASSERT(isInvariant());
    if (!out)
        return kCVSErrRequestFailed;

    const CORVANE_OBJECT_TYPE type = typeOf(typeAndFlags);
    if (!m_records.hasRecord(type))
        return kCVSErrNotSupported;

    // The walk carries no operation. It is wanted for its side effect: enumerating the tree brings
    // its objects into the lists.
    const bool justDiscovered =
        m_records.ensureRecorded(type, [&] { ApiTreeWalker::walk(m_schemaObject.get(), type, nullptr); });
    CorvaneSchemaObject* object = objectAt(type, index);
    // An object that was discovered a moment ago is not refreshed a second time.
    return object ? object->handOut(out, asksForRefresh(typeAndFlags) && !justDiscovered) : kCVSInfoNoMoreObjects;
}

CORVANE_STATUS CorvaneDeviceClass::getObjectInfo(uint32_t code, uint32_t arg, void* buffer, uint32_t* size)
{
    CV_ASSERT(isInvariant());
    if (code == CV_INFO_OBJECT)
        return describeAs(m_schemaObject->classType(), buffer, size);
    return m_schemaObject->getObjectInfo(code, arg, buffer, size);
}

CorvaneAPIInterface* CorvaneDeviceClass::findObject(const std::string& deviceText)
{
    CorvaneAPIInterface* found = nullptr;
    // The search goes on after a match, since a later controller may be present where the earlier
    // one is gone.
    for (uint32_t index = 0; CorvaneSchemaObject* controller = objectAt(CV_OBJ_HOST_CONTROLLER, index); ++index)
        found = betterMatch(found, controller->findObject(deviceText));
    return found;
}

CorvaneSchemaObject* CorvaneDeviceClass::objectAt(CORVANE_OBJECT_TYPE type, uint32_t index)
{
    const std::lock_guard guard(m_mapMutex);
    const auto& objects = m_managedDeviceMap.at(type);
    return index < objects.size() ? objects[index] : nullptr;
}

size_t CorvaneDeviceClass::objectAdded(CorvaneSchemaObject* pManaged)
{
    // Such an object is on no list. Its ticket of 0 means nothing, and objectRemoved ignores it.
    if (pManaged->listedAs() == CV_OBJ_NONE)
        return 0;
    CV_ASSERT(m_managedDeviceMap.contains(pManaged->listedAs()));

    const std::lock_guard guard(m_mapMutex);
    auto& objects = m_managedDeviceMap.at(pManaged->listedAs());
    objects.push_back(pManaged);
    // The ticket is the object's place in the list, so the third object of a type gets 2.
    return objects.size() - 1;
}

void CorvaneDeviceClass::objectRemoved(CorvaneSchemaObject* pManaged, size_t ticket)
{
    if (pManaged->listedAs() == CV_OBJ_NONE)
        return;

    const std::lock_guard guard(m_mapMutex);
    auto& objects = m_managedDeviceMap.at(pManaged->listedAs());
    CV_ASSERT(ticket < objects.size() && objects[ticket] == pManaged);
    // The place is emptied and not erased. Erasing ticket 1 of three would move the last object to
    // place 1 while it still held ticket 2.
    objects[ticket] = nullptr;
}

void CorvaneDeviceClass::refresh()
{
    CV_ASSERT(isInvariant());
    // From the source of the facts outward. In any other order, an enumeration on another thread could
    // record as fresh what it read from a layer not yet refreshed.
    OperatingSystem::OsInterface::instance()->refresh();
    m_schemaObject->invalidate();
    m_records.forgetAll();
}
