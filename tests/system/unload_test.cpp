/*
 * Loads, uses and unloads the library over and over and compares the process's handle counts, then
 * checks separately that it works with the simulation off.
 */
#include "sim/core/host.h"
#include "sim/machines/showcase.h"
#include "tests/support/server_test.h"
#include "tests/system/walk.h"

namespace {

using Unloading = ServerTest;

TEST_F(Unloading, TwoHundredCyclesLeakNoHandle)
{
    sim::buildShowcase(server);
    server.keepsSent = false;
    const auto cycle = [&] {
        root().report();
        const Object controller = deviceClass(CV_OBJ_HOST_ARRAY).child(CV_OBJ_HOST_CONTROLLER);
        // No closeObject follows, so the unload meets an object that is still open.
        library().openObject(controller.handle, 0, nullptr, 0, 0);

        // A worker thread and an exception each bring more of the C++ runtime into play.
        ScsiRequest request("00", sim::Bytes(1));
        request.record.timeout = 30;
        EXPECT_EQ(request.sendTo(controller, CV_DIRECTION_NONE), kCVSInfoNoErr);
        request.record.dataLength = 0xFFFFFFFF;
        EXPECT_EQ(request.sendTo(controller, CV_DIRECTION_NONE), kCVSErrResourceAlloc);
        unload();
    };

    // One cycle goes uncounted, so that handles the process opens once and keeps are not taken for
    // leaks.
    cycle();
    const size_t handles = sim::host::handleCount();
    for (int count = 0; count < 200; ++count)
        cycle();
    EXPECT_LE(sim::host::handleCount(), handles);
}

TEST_F(Unloading, WorksWithNoSimulationAtAll)
{
    // Set before root, which loads the library with this scope.
    scope = sim::Simulate::kNothing;
    for (const uint32_t type : kClasses)
        forEachDevice(root().child(type | CV_FLAG_REFRESH), [](const Object&) { ADD_FAILURE() << "found a device"; });
    EXPECT_NE(root().report().find("<HostArray>"), std::string::npos);
}

} // namespace
