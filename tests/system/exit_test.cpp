// Windows kills a process's other threads wherever they stand, and only then tells its DLLs that it is ending.

#include "sim/core/gate.h"
#include "sim/core/server.h"
#include "sim/machines/showcase.h"
#include "tests/support/object.h"
#include "tests/support/waiting.h"

namespace {

sim::Gate& s_callback = *new sim::Gate;

// It passes when the process then ends, and ends cleanly.
TEST(ProcessExit, WithACallbackRunningUnderTheEventLock)
{
    auto& server = *new sim::Server;
    sim::buildShowcase(server);
    const Object root{new sim::Library, nullptr};
    ASSERT_EQ(root.library->initStatus(), kCVSInfoNoErr);
    root.report();

    const auto hang = [](uint32_t, uint32_t, void*, uint32_t) { s_callback.pass(); };
    ASSERT_EQ(root.set(CORVANE_REG_EVENT{CV_EVENT_TOPOLOGY_CHANGE, 0, hang, 0}), kCVSInfoNoErr);
    {
        const auto guard = server.lock();
        server.registry.key(R"(System\CurrentControlSet\Services\VtlCissE\Logs)").subkeys.clear();
    }
    eventually("the callback to be called", [] { return s_callback.isReached(); });
}

} // namespace
