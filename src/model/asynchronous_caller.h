#pragma once

#include "base/locked_counted_pointer.h"
#include "chain/manageable_device.h"
#include "chain/operating_system_services.h"

#include <memory>

using DevicePtr = LockedCountedPtr<ManageableDevice>;

// One operation on one device, with all the memory it works on. The caller and the worker share it, and
// whichever is last frees it, so a late device never touches anything of the caller's.
class DeviceCall {
public:
    explicit DeviceCall(DevicePtr device) : m_device(std::move(device)) {}
    virtual ~DeviceCall() = default;

private:
    friend class AsynCaller;

    virtual CORVANE_STATUS run(ManageableDevice& device) = 0;

    const DevicePtr m_device;
    CORVANE_STATUS m_result = kCVSErrGeneral;
    bool m_answered = false;
};

struct CallOutcome {
    CORVANE_STATUS status;
    bool answered; // the status is the device's own, and the call's results may be read
};

// Runs a DeviceCall within a time-out.
class AsynCaller {
public:
    AsynCaller();

    // From 1 to 999 seconds the call gets a thread of its own. Otherwise it runs on this one, unlimited.
    CallOutcome call(const std::shared_ptr<DeviceCall>& call, uint32_t timeoutSeconds) const;

private:
    static void work(OperatingSystem::AsynExecutor::NoStackArg* share) noexcept;

    LockedCountedPtr<OperatingSystem::AsynExecutor> m_executor;
};
