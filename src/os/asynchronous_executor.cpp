#include "os/asynchronous_executor.h"

#include "base/log.h"
#include "os/mutex.h"
#include "platform/pinned_thread.h"

#include <memory>

// The worker's own. The signal is shared with the caller, and goes with whichever of the two is last.
struct AsynExecutorImpl::ThreadContext {
    std::shared_ptr<MutexImpl> done;
    Routine fn;
    NoStackArg* arg;
};

auto AsynExecutorImpl::execute(Routine fn, NoStackArg* arg, bool deleteArg, int timeoutSeconds) -> Result
{
    Result result = kCompleted;
    if (timeoutSeconds <= kOnThisThread)
        fn(arg);
    else
        result = runOnWorker(fn, arg, timeoutSeconds);

    if (result == kCompleted && deleteArg && arg) {
        CV_LOG_VALUE("--- dftWinos::Deleting noStackArg ---");
        delete arg;
    }
    return result;
}

auto AsynExecutorImpl::runOnWorker(Routine fn, NoStackArg* arg, int timeoutSeconds) -> Result
{
    const auto done = std::make_shared<MutexImpl>();
    done->lock();

    auto* context = new ThreadContext{done, fn, arg};
    if (!startPinnedThread(threadMain, context)) {
        delete context;
        return kNotStarted;
    }
    if (timeoutSeconds == kWithoutWaiting)
        return kStillRunning;
    return done->tryLock(static_cast<uint32_t>(timeoutSeconds) * 1000) ? kCompleted : kStillRunning;
}

void AsynExecutorImpl::threadMain(void* context) noexcept
{
    const std::unique_ptr<ThreadContext> own(static_cast<ThreadContext*>(context));
    own->fn(own->arg);
    own->done->unlock();
}
