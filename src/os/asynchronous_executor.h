#pragma once

#include "chain/operating_system_services.h"

// Gives each call that has a time-out a thread of its own, which is never joined or cancelled.
class AsynExecutorImpl final : public OperatingSystem::AsynExecutor {
public:
    Result execute(Routine fn, NoStackArg* arg, bool deleteArg, int timeoutSeconds) override;

private:
    struct ThreadContext;

    static Result runOnWorker(Routine fn, NoStackArg* arg, int timeoutSeconds);
    static void threadMain(void* context) noexcept;
};
