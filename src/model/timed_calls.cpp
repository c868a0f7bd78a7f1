#include "model/timed_calls.h"

#include <atomic>
#include <cstddef>

namespace {

std::atomic<uint32_t> s_requestTimeout{0};

class DiscoveryCall final : public DeviceCall {
public:
    DiscoveryCall(DevicePtr device, CORVANE_OBJECT_TYPE childType)
        : DeviceCall(std::move(device)), m_childType(childType)
    {}

    OwnedDeviceList& found() { return m_found; }

private:
    CORVANE_STATUS run(ManageableDevice& device) override { return device.discover(m_childType, &m_found); }

    CORVANE_OBJECT_TYPE m_childType;
    OwnedDeviceList m_found;
};

CORVANE_STATUS callWithoutRecord(DevicePtr device, CORVANE_STATUS (ManageableDevice::*operation)())
{
    int placeholder = 0;
    const auto run = [operation](ManageableDevice& target, int*) { return (target.*operation)(); };
    return callAndCopyBack(std::make_shared<MyArg<int>>(std::move(device), &placeholder, run), requestTimeout());
}

template <class T>
std::shared_ptr<MyArg<T>> prepareSend(DevicePtr device, CORVANE_STATUS (ManageableDevice::*send)(uint32_t, T*),
                                      uint32_t word, T* request)
{
    const auto run = [send, word](ManageableDevice& target, T* copy) { return (target.*send)(word, copy); };
    return std::make_shared<MyArg<T>>(std::move(device), request, run);
}

bool isMissing(const void* buffer, uint32_t length)
{
    return !buffer && length != 0;
}

// Sends a record that holds the SCSI request `scsi` at `offset`.
template <class T>
CORVANE_STATUS sendWithScsiBuffers(const std::shared_ptr<MyArg<T>>& call, const _CORVANE_SCSI_REQUEST& scsi,
                                   size_t offset)
{
    if (isMissing(scsi.data, scsi.dataLength) || isMissing(scsi.cdb, scsi.cdbLength))
        return kCVSErrRequestFailed;
    call->duplicateBuffer(offset + offsetof(_CORVANE_SCSI_REQUEST, data), scsi.dataLength);
    call->duplicateBuffer(offset + offsetof(_CORVANE_SCSI_REQUEST, sense), scsi.senseLength);
    call->duplicateBuffer(offset + offsetof(_CORVANE_SCSI_REQUEST, cdb), scsi.cdbLength);
    return callAndCopyBack(call, scsi.timeout);
}

} // namespace

void setRequestTimeout(uint32_t seconds)
{
    s_requestTimeout = seconds;
}

uint32_t requestTimeout()
{
    return s_requestTimeout;
}

CallOutcome asynDiscover(const DevicePtr& device, CORVANE_OBJECT_TYPE childType, OwnedDeviceList* list)
{
    if (device->m_discoveryTimedOut)
        return {kCVSErrTimeout, false};

    const auto call = std::make_shared<DiscoveryCall>(device, childType);
    const CallOutcome outcome = AsynCaller().call(call, requestTimeout());
    if (outcome.answered)
        list->splice(list->end(), call->found());
    if (outcome.status == kCVSErrTimeout)
        device->m_discoveryTimedOut = true;
    return outcome;
}

CORVANE_STATUS asynOpen(DevicePtr device)
{
    return callWithoutRecord(std::move(device), &ManageableDevice::open);
}

CORVANE_STATUS asynClose(DevicePtr device)
{
    return callWithoutRecord(std::move(device), &ManageableDevice::close);
}

CORVANE_STATUS asynRegNewDisk(DevicePtr device, _CORVANE_REG_NEW_DISK* record)
{
    return asynRead(std::move(device), &ManageableDevice::registerNewDisk, record);
}

CORVANE_STATUS asynDeregNewDisk(DevicePtr device, _CORVANE_DEREG_NEW_DISK* record)
{
    return asynRead(std::move(device), &ManageableDevice::deregisterNewDisk, record);
}

CORVANE_STATUS asynBmicRequest(DevicePtr device, uint32_t direction, _CORVANE_BMIC_REQUEST* request)
{
    if (isMissing(request->buffer, request->bufferLength))
        return kCVSErrRequestFailed;
    const auto call = prepareSend(std::move(device), &ManageableDevice::sendBmic, direction, request);
    call->duplicateBuffer(offsetof(_CORVANE_BMIC_REQUEST, buffer), request->bufferLength);
    call->duplicateBuffer(offsetof(_CORVANE_BMIC_REQUEST, sense), request->senseLength);
    return callAndCopyBack(call, request->timeout);
}

CORVANE_STATUS asynScsiRequest(DevicePtr device, uint32_t direction, _CORVANE_SCSI_REQUEST* request)
{
    const auto call = prepareSend(std::move(device), &ManageableDevice::sendScsi, direction, request);
    return sendWithScsiBuffers(call, *request, 0);
}

CORVANE_STATUS asynCsmiRequest(DevicePtr device, uint32_t controlCode, _CORVANE_CSMI_REQUEST* request)
{
    if (isMissing(request->buffer, request->bufferLength))
        return kCVSErrRequestFailed;
    const auto call = prepareSend(std::move(device), &ManageableDevice::sendCsmi, controlCode, request);
    call->duplicateBuffer(offsetof(_CORVANE_CSMI_REQUEST, buffer), request->bufferLength);
    return callAndCopyBack(call, requestTimeout());
}

CORVANE_STATUS asynPassthruRequest(DevicePtr device, uint32_t direction, _CORVANE_PASSTHRU_REQUEST* request)
{
    const auto call = prepareSend(std::move(device), &ManageableDevice::sendPassthru, direction, request);
    return sendWithScsiBuffers(call, request->request, offsetof(_CORVANE_PASSTHRU_REQUEST, request));
}
