#include "model/corvane_schema_object.h"

#include "model/timed_calls.h"
#include "os/windows_port.h"

#include <map>
#include <mutex>
#include <new>

CorvaneSchemaObject::CorvaneSchemaObject(std::unique_ptr<ManageableDevice> device, SchemaObjectObserver* observer,
                                         CORVANE_OBJECT_TYPE listedAs)
    : m_spManagedDevice(std::move(device)), m_objectType(m_spManagedDevice->objectType()),
      m_classType(m_spManagedDevice->classType()), m_name(m_spManagedDevice->name()),
      m_scsiPort(m_spManagedDevice->scsiPort()), m_records(TopologyConfiguration::children(m_objectType)),
      m_observer(observer), m_listedAs(listedAs)
{
    TopologyConfiguration::initChildMap(m_objectType, &m_children);
    // Last, since other threads can reach the object from here on.
    m_ticket = m_observer->objectAdded(this);
}

CorvaneSchemaObject::~CorvaneSchemaObject()
{
    m_observer->objectRemoved(this, m_ticket);
    for (const auto& [type, children] : m_children)
        for (const CorvaneSchemaObject* child : children)
            delete child;
}

// ---- The tree

CORVANE_STATUS CorvaneSchemaObject::enumObject(uint32_t typeAndFlags, uint32_t index, CorvaneAPIInterface** out)
{
    CV_ASSERT(isInvariant());
    if (!out)
        return kCVSErrRequestFailed;
    *out = nullptr;

    const CORVANE_OBJECT_TYPE type = typeOf(typeAndFlags);
    if (!m_records.hasRecord(type))
        return kCVSErrNotSupported;

    const bool justDiscovered = ensureChildren(type);
    CorvaneSchemaObject* child = childAt(type, index);
    return child ? child->handOut(out, asksForRefresh(typeAndFlags) && !justDiscovered) : kCVSInfoNoMoreObjects;
}

CORVANE_STATUS CorvaneSchemaObject::handOut(CorvaneAPIInterface** out, bool refresh)
{
    *out = this;
    if (refresh)
        invalidate();
    return status();
}

CorvaneSchemaObject* CorvaneSchemaObject::childAt(CORVANE_OBJECT_TYPE type, uint32_t index)
{
    const std::lock_guard guard(m_childrenLock);
    const auto& children = m_children.at(type);
    return index < children.size() ? children[index] : nullptr;
}

bool CorvaneSchemaObject::ensureChildren(CORVANE_OBJECT_TYPE type)
{
    return m_records.ensureRecorded(type, [&] { discoverChildren(type); });
}

void CorvaneSchemaObject::discoverChildren(CORVANE_OBJECT_TYPE type)
{
    OwnedDeviceList found;
    const CallOutcome outcome = asynDiscover(device(), type, &found);

    // Running out of memory is the caller's to know, and must not read as having no children.
    if (!outcome.answered && outcome.status == kCVSErrResourceAlloc)
        throw std::bad_alloc();

    // A device that was never asked, or was too slow to answer, has not said that its children are gone.
    if (!outcome.answered || (outcome.status == kCVSErrTimeout && childAt(type, 0)))
        return;
    mergeChildren(type, std::move(found));
}

void CorvaneSchemaObject::mergeChildren(CORVANE_OBJECT_TYPE type, OwnedDeviceList found)
{
    auto& children = m_children.at(type);

    std::multimap<std::string, ManageableDevice**> unclaimed;
    for (ManageableDevice*& entry : found)
        unclaimed.emplace(entry->name(), &entry);

    for (CorvaneSchemaObject* child : children) {
        const auto same = unclaimed.lower_bound(child->m_name);
        if (same == unclaimed.end() || same->first != child->m_name) {
            child->m_status = kCVSErrNoDevice;
            continue;
        }
        child->m_spManagedDevice = DevicePtr(OwnedDeviceList::take(*same->second));
        child->m_status = kCVSInfoNoErr;
        unclaimed.erase(same);
    }

    // Room first: a child that its class already lists must not then fail to find a place here.
    const std::lock_guard guard(m_childrenLock);
    children.reserve(children.size() + unclaimed.size());
    for (ManageableDevice*& entry : found) {
        if (entry) {
            const CORVANE_OBJECT_TYPE list = listForChild(type, entry->objectType());
            children.push_back(new CorvaneSchemaObject(OwnedDeviceList::take(entry), m_observer, list));
        }
    }
}

// A local or external logical disk is a second object for a drive that CV_OBJ_LOGICAL_DISK also finds. The
// class lists it under its own selection, and lists only the first object's extents.
CORVANE_OBJECT_TYPE CorvaneSchemaObject::listForChild(CORVANE_OBJECT_TYPE asked, CORVANE_OBJECT_TYPE actual) const
{
    const auto isSelection = [](CORVANE_OBJECT_TYPE type) {
        return type == CV_OBJ_LOGICAL_DISK_LOCAL || type == CV_OBJ_LOGICAL_DISK_EXTERNAL;
    };
    if (isSelection(m_listedAs))
        return CV_OBJ_NONE;
    return isSelection(asked) ? asked : actual;
}

void CorvaneSchemaObject::invalidate()
{
    CV_ASSERT(isInvariant());
    m_records.forgetAll();
    const std::lock_guard guard(m_childrenLock);
    for (const auto& [type, children] : m_children)
        for (CorvaneSchemaObject* child : children)
            child->invalidate();
}

CorvaneAPIInterface* CorvaneSchemaObject::findObject(const std::string& deviceText)
{
    // A port's name stands for the controller on that port, whatever any device calls itself.
    if (const auto port = scsiPortNamedBy(deviceText))
        return port == m_scsiPort ? this : nullptr;

    const std::lock_guard guard(m_childrenLock);
    for (const auto& [type, children] : m_children)
        for (CorvaneSchemaObject* child : children)
            if (CorvaneAPIInterface* deeper = child->findObject(deviceText))
                return deeper;
    return !m_name.empty() && deviceText.starts_with(m_name) ? this : nullptr;
}

// ---- The device

CORVANE_STATUS CorvaneSchemaObject::openObject(uint32_t typeAndFlags, CorvaneAPIInterface** out)
{
    return typeAndFlags != 0 || out ? kCVSErrNotSupported : asynOpen(device());
}

CORVANE_STATUS CorvaneSchemaObject::closeObject()
{
    return asynClose(device());
}

template <class T, class Interface>
CORVANE_STATUS CorvaneSchemaObject::readInto(void* buffer, const uint32_t* size, CORVANE_STATUS (Interface::*read)(T*))
{
    return withRecord<T>(buffer, size, [&](T* record) { return asynRead(device(), read, record); });
}

CORVANE_STATUS CorvaneSchemaObject::getObjectInfo(uint32_t code, uint32_t arg, void* buffer, uint32_t* size)
{
    CV_ASSERT(isInvariant());
    switch (code) {
    case CV_INFO_HOST_DEVICE:
        return readInto(buffer, size, &ManageableDevice::readHostDeviceInfo);
    case CV_INFO_FIBRE_DEVICE:
        return readInto(buffer, size, &ManageableDevice::readFibreDeviceInfo);
    case CV_INFO_VERSION:
        return withRecord<_CORVANE_VERSION_INFO>(buffer, size, [&](auto* info) { return readVersionInfo(info); });
    case CV_INFO_SCSI_ADDRESSING:
        return readInto(buffer, size, &ManageableDevice::readScsiAddressingInfo);
    case CV_INFO_PRESENCE:
        return readInto(buffer, size, &ManageableDevice::readPresenceInfo);
    case CV_INFO_REMOTE_DEVICE:
        return withRecord<_CORVANE_REMOTE_DEVICE_INFO>(buffer, size,
                                                       [&](auto* info) { return readRemoteDeviceInfo(info); });
    case CV_INFO_DRIVE:
        return readInto(buffer, size, &ManageableDevice::readDriveInfo);
    case CV_INFO_OBJECT:
        return withRecord<_CORVANE_OBJECT_INFO>(buffer, size, [&](auto* info) { return readObjectInfo(info); });
    case CV_INFO_DISK_EXTENT:
        return readInto(buffer, size, &ManageableDevice::readDiskExtentInfo);
    case CV_INFO_BMIC:
        return readInto(buffer, size, &ManageableDevice::readBmicInfo);
    case CV_INFO_FIBRE_HBA:
        return readInto(buffer, size, &ManageableDevice::readFibreHbaInfo);
    case CV_INFO_SCSI_LUN:
        return readInto(buffer, size, &ManageableDevice::readScsiLunInfo);
    case CV_INFO_LVMNODE:
        return readInto(buffer, size, &ManageableDevice::readLvmNodeInfo);
    case CV_INFO_NONTX_PHYS_DRV:
        return readInto(buffer, size, &ManageableDevice::readNonTxPhysDrvInfo);
    case CV_INFO_NONTX_HOST_DEVICE:
        return readInto(buffer, size, &ManageableDevice::readNonTxHostDeviceInfo);
    default:
        return CorvaneAPIInterface::getObjectInfo(code, arg, buffer, size);
    }
}

CORVANE_STATUS CorvaneSchemaObject::readVersionInfo(_CORVANE_VERSION_INFO* info)
{
    info->presetVersion = 0x03325200;
    return asynRead(device(), &ManageableDevice::readVersionInfo, info);
}

CORVANE_STATUS CorvaneSchemaObject::readRemoteDeviceInfo(_CORVANE_REMOTE_DEVICE_INFO* info)
{
    constexpr int kTries = 3;
    CORVANE_STATUS result = kCVSErrGeneral;
    for (int tries = 0; tries < kTries && result != kCVSInfoNoErr; ++tries)
        result = asynRead(device(), &ManageableDevice::readRemoteDeviceInfo, info);
    return result;
}

CORVANE_STATUS CorvaneSchemaObject::readObjectInfo(_CORVANE_OBJECT_INFO* info)
{
    // The device adds only the kind, and many have none to add.
    *info = {.objectType = objectType(), .classType = classType(), .kind = 0};
    asynRead(device(), &ManageableDevice::readObjectInfo, info);
    return kCVSInfoNoErr;
}

CORVANE_STATUS CorvaneSchemaObject::setObjectInfo(uint32_t code, void* buffer, uint32_t* size)
{
    CV_ASSERT(isInvariant());
    switch (code) {
    case CV_SET_REG_NEW_DISK:
        return withRecord<_CORVANE_REG_NEW_DISK>(buffer, size,
                                                 [&](auto* record) { return asynRegNewDisk(device(), record); });
    case CV_SET_DEREG_NEW_DISK:
        return withRecord<_CORVANE_DEREG_NEW_DISK>(buffer, size,
                                                   [&](auto* record) { return asynDeregNewDisk(device(), record); });
    default:
        return kCVSErrNotSupported;
    }
}

CORVANE_STATUS CorvaneSchemaObject::controlObject(uint32_t code, uint32_t arg, void* buffer, uint32_t* size)
{
    CV_ASSERT(isInvariant());
    const auto send = [&]<class T>(CORVANE_STATUS (*timedCall)(DevicePtr, uint32_t, T*)) {
        return withRecord<T>(buffer, size, [&](T* request) { return timedCall(device(), arg, request); });
    };
    switch (code) {
    case CV_CTRL_BMIC:
        return send(asynBmicRequest);
    case CV_CTRL_SCSI:
        return send(asynScsiRequest);
    case CV_CTRL_CSMI:
        return send(asynCsmiRequest);
    case CV_CTRL_PASSTHRU:
        return send(asynPassthruRequest);
    default:
        return kCVSErrNotSupported;
    }
}
