#pragma once

#include "hardware/array_controller.h"

namespace Hardware {

// A controller of the SAS generation, whose drives are known by their position in its maps.
class DefaultSasBmicController : public ArrayController {
public:
    using ArrayController::ArrayController;

    CORVANE_STATUS discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list) override;

    CORVANE_STATUS read(void*, _CORVANE_PRESENCE_INFO* info) override;
    CORVANE_STATUS read(DefaultTapeDrive* drive, _CORVANE_BMIC_INFO* info) override;

private:
    // The volumes of external arrays. Only a host controller can address them, so no other lists any.
    virtual void discoverExternalLogicalDrives(uint32_t /*boardId*/, DeviceList*) {}

    void discoverLogicalDrives(CORVANE_OBJECT_TYPE selection, DeviceList* list);
    void discoverPhysicalDisk(DeviceList* list);
    void discoverTapeDrive(DeviceList* list);
};

} // namespace Hardware
