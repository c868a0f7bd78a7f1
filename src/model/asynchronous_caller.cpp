/*
 * Runs one device operation through an executor and gives its status, or a time-out if it takes
 * too long. The caller and the worker each hold a share of the DeviceCall, through which the
 * result travels back.
 */
#include "model/asynchronous_caller.h"

#include "base/guarded.h"
#include "chain/operating_system_interface.h"

using OperatingSystem::AsynExecutor;

namespace {

// The worker's hold on a call, which the worker drops when the device has answered.
struct WorkerShare : AsynExecutor::NoStackArg {
    explicit WorkerShare(std::shared_ptr<DeviceCall> shared) : call(std::move(shared)) {}
    std::shared_ptr<DeviceCall> call;
};

} // namespace

AsynCaller::AsynCaller() : m_executor(OperatingSystem::OsInterface::instance()->createAsynExecutor()) {}

CallOutcome AsynCaller::call(const std::shared_ptr<DeviceCall>& call, uint32_t timeoutSeconds) const
{
    // Both 0 and 1000 fall outside the range and so mean no limit.
    const bool limited = timeoutSeconds >= 1 && timeoutSeconds <= 999;
    const int timeout = limited ? static_cast<int>(timeoutSeconds) : AsynExecutor::kOnThisThread;

    auto share = std::make_unique<WorkerShare>(call);
    const AsynExecutor::Result result = m_executor->execute(work, share.get(), false, timeout);
    // Here the share is still owned by this function and is freed on return. Past this point the
    // worker owns it and may already have deleted it.
    if (result == AsynExecutor::kNotStarted)
        return {kCVSErrGeneral, false};
    share.release(); // NOLINT(bugprone-unused-return-value): the worker has it

    // The worker may still be writing its result, so nothing of the call is read here.
    if (result == AsynExecutor::kStillRunning)
        return {kCVSErrTimeout, false};
    return {call->m_result, call->m_answered};
}

void AsynCaller::work(AsynExecutor::NoStackArg* share) noexcept
{
    const std::unique_ptr<WorkerShare> own(static_cast<WorkerShare*>(share));
    DeviceCall& call = *own->call;
    call.m_result = guarded([&] {
        const CORVANE_STATUS status = call.run(*call.m_device);
        // Reached only if run returns. If it throws, the status is not taken for the device's own.
        call.m_answered = true;
        return status;
    });
}
