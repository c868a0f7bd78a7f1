#pragma once

#include "model/asynchronous_caller.h"
#include "model/corvane_api_interface.h"
#include "model/device_records.h"
#include "model/owned_device_list.h"
#include "model/topology_configuration.h"
#include "platform/critical_section.h"

#include <atomic>
#include <memory>
#include <optional>

// Told of every schema object that is made or destroyed.
class SchemaObjectObserver {
public:
    // Returns a ticket, which comes back with the object's removal.
    virtual size_t objectAdded(CorvaneSchemaObject* pManaged) = 0;
    virtual void objectRemoved(CorvaneSchemaObject* pManaged, size_t ticket) = 0;

protected:
    ~SchemaObjectObserver() = default;
};

// The API object of one device. It discovers its children of a type when they are first enumerated, and
// owns them. A child that a later discovery misses keeps its handle and reports kCVSErrNoDevice.
class CorvaneSchemaObject final : public CorvaneAPIInterface {
public:
    CorvaneSchemaObject(std::unique_ptr<ManageableDevice> device, SchemaObjectObserver* observer,
                        CORVANE_OBJECT_TYPE listedAs);
    ~CorvaneSchemaObject() override;

    CORVANE_STATUS openObject(uint32_t typeAndFlags, CorvaneAPIInterface** out) override;
    CORVANE_STATUS closeObject() override;
    CORVANE_STATUS enumObject(uint32_t typeAndFlags, uint32_t index, CorvaneAPIInterface** out) override;
    CORVANE_STATUS getObjectInfo(uint32_t code, uint32_t arg, void* buffer, uint32_t* size) override;
    CORVANE_STATUS controlObject(uint32_t code, uint32_t arg, void* buffer, uint32_t* size) override;
    CORVANE_STATUS setObjectInfo(uint32_t code, void* buffer, uint32_t* size) override;
    CorvaneAPIInterface* findObject(const std::string& deviceText) override;

    CORVANE_OBJECT_TYPE objectType() const { return m_objectType; }
    CORVANE_OBJECT_TYPE classType() const { return m_classType; }
    CORVANE_STATUS status() const override { return m_status; }

    // The list of its class that the object belongs in, or CV_OBJ_NONE for none.
    CORVANE_OBJECT_TYPE listedAs() const { return m_listedAs; }

    // Forgets every discovery from here down. The children stay until the next one.
    void invalidate();

    // Gives a caller this object as the result of an enumeration.
    CORVANE_STATUS handOut(CorvaneAPIInterface** out, bool refresh);

private:
    // A counted reference, since a discovery on another thread may replace the device at any moment.
    DevicePtr device() const { return m_spManagedDevice; }

    bool ensureChildren(CORVANE_OBJECT_TYPE type);
    void discoverChildren(CORVANE_OBJECT_TYPE type);
    void mergeChildren(CORVANE_OBJECT_TYPE type, OwnedDeviceList found);
    CORVANE_OBJECT_TYPE listForChild(CORVANE_OBJECT_TYPE asked, CORVANE_OBJECT_TYPE actual) const;
    CorvaneSchemaObject* childAt(CORVANE_OBJECT_TYPE type, uint32_t index);

    template <class T, class Interface>
    CORVANE_STATUS readInto(void* buffer, const uint32_t* size, CORVANE_STATUS (Interface::*read)(T*));
    CORVANE_STATUS readVersionInfo(_CORVANE_VERSION_INFO* info);
    CORVANE_STATUS readRemoteDeviceInfo(_CORVANE_REMOTE_DEVICE_INFO* info);
    CORVANE_STATUS readObjectInfo(_CORVANE_OBJECT_INFO* info);

    DevicePtr m_spManagedDevice;

    // The device's identity, which every device that replaces it shares.
    const CORVANE_OBJECT_TYPE m_objectType;
    const CORVANE_OBJECT_TYPE m_classType;
    const std::string m_name;
    const std::optional<uint32_t> m_scsiPort;

    std::atomic<CORVANE_STATUS> m_status{kCVSInfoNoErr};

    // A list grows only under both its record's lock and m_childrenLock, and may be read under either.
    DeviceRecords m_records;
    CriticalSection m_childrenLock;
    ObjectsByType m_children;

    SchemaObjectObserver* const m_observer;
    const CORVANE_OBJECT_TYPE m_listedAs;
    size_t m_ticket;
};
