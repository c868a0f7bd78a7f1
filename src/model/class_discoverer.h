#pragma once

#include "base/signature.h"
#include "chain/manageable_device.h"

#include <memory>
#include <vector>

// Makes all the discoverers of one class look like a single device.
class ClassDiscoverer final : public ManageableDevice {
public:
    explicit ClassDiscoverer(CORVANE_OBJECT_TYPE classType) : m_classType(classType) {}

    void addDiscoverer(std::unique_ptr<ManageableDevice> pDiscoverer);

    CORVANE_OBJECT_TYPE objectType() override { return CV_OBJ_NONE; }
    CORVANE_OBJECT_TYPE classType() override { return m_classType; }
    std::string name() override;

    // Asks each discoverer in turn. One that reports a failure does not hide what the others find.
    CORVANE_STATUS discover(CORVANE_OBJECT_TYPE childType, DeviceList* out) override;

private:
    bool isInvariant() const { return m_signature.isSigned(); }

    CSign m_signature;
    std::vector<std::unique_ptr<ManageableDevice>> m_discoverers;
    CORVANE_OBJECT_TYPE m_classType;
};
