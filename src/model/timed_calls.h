#pragma once

#include "model/asynchronous_caller.h"
#include "model/my_argument.h"
#include "model/owned_device_list.h"

// Every operation that can reach hardware goes through one of these. The device works on copies, which
// come back to the caller only if it answered in time.

// The time-out of every call but the BMIC, SCSI and pass-through requests, which carry their own.
void setRequestTimeout(uint32_t seconds);
uint32_t requestTimeout();

template <class T>
CORVANE_STATUS callAndCopyBack(const std::shared_ptr<MyArg<T>>& call, uint32_t timeoutSeconds)
{
    const CallOutcome outcome = AsynCaller().call(call, timeoutSeconds);
    if (outcome.answered)
        call->copyBack();
    return outcome.status;
}

// Any operation whose record holds no pointers.
template <class T, class Interface>
CORVANE_STATUS asynRead(DevicePtr device, CORVANE_STATUS (Interface::*operation)(T*), T* record)
{
    return callAndCopyBack(std::make_shared<MyArg<T>>(std::move(device), record, operation), requestTimeout());
}

// Appends to `list` only if the device answered.
CallOutcome asynDiscover(const DevicePtr& device, CORVANE_OBJECT_TYPE childType, OwnedDeviceList* list);

CORVANE_STATUS asynOpen(DevicePtr device);
CORVANE_STATUS asynClose(DevicePtr device);
CORVANE_STATUS asynRegNewDisk(DevicePtr device, _CORVANE_REG_NEW_DISK* record);
CORVANE_STATUS asynDeregNewDisk(DevicePtr device, _CORVANE_DEREG_NEW_DISK* record);

// These refuse a data or CDB length that comes without its pointer, so no device ever sees one.
CORVANE_STATUS asynBmicRequest(DevicePtr device, uint32_t direction, _CORVANE_BMIC_REQUEST* request);
CORVANE_STATUS asynScsiRequest(DevicePtr device, uint32_t direction, _CORVANE_SCSI_REQUEST* request);
CORVANE_STATUS asynCsmiRequest(DevicePtr device, uint32_t controlCode, _CORVANE_CSMI_REQUEST* request);
CORVANE_STATUS asynPassthruRequest(DevicePtr device, uint32_t direction, _CORVANE_PASSTHRU_REQUEST* request);
