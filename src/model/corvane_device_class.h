#pragma once

#include "base/corvane_mutex.h"
#include "model/class_discoverer.h"
#include "model/corvane_schema_object.h"

#include <memory>

// The API object of one class of devices. It owns the class's tree, and beside it keeps one flat list for
// each type, so that a caller can go through, say, every physical disk with a single index.
class CorvaneDeviceClass final : public CorvaneAPIInterface, public SchemaObjectObserver {
public:
    explicit CorvaneDeviceClass(std::unique_ptr<ClassDiscoverer> classDiscoverer);

    CORVANE_STATUS enumObject(uint32_t typeAndFlags, uint32_t index, CorvaneAPIInterface** out) override;
    CORVANE_STATUS getObjectInfo(uint32_t code, uint32_t arg, void* buffer, uint32_t* size) override;
    CorvaneAPIInterface* findObject(const std::string& deviceText) override;

    size_t objectAdded(CorvaneSchemaObject* pManaged) override;
    void objectRemoved(CorvaneSchemaObject* pManaged, size_t ticket) override;

    // Has the next enumerations discover everything again.
    void refresh();

private:
    CorvaneSchemaObject* objectAt(CORVANE_OBJECT_TYPE type, uint32_t index);

    DeviceRecords m_records;
    CorvaneMutex m_mapMutex;
    ObjectsByType m_managedDeviceMap;

    // Last, so that the lists are still there while the tree takes itself off them.
    std::unique_ptr<CorvaneSchemaObject> m_schemaObject;
};
