// Every Windows call that a whole session makes is failed in its turn.

#include "sim/machines/showcase.h"
#include "tests/support/server_test.h"
#include "tests/system/walk.h"

namespace {

// sweep fails one call in each run of a session, and send checks that no command claims success
// unless m_answered, which the server's hook raises, went up meanwhile.
class Faults : public ServerTest {
protected:
    Faults()
    {
        sim::buildShowcase(server);
        server.keepsSent = false;
        server.afterControl([this](sim::Control&) { ++m_answered; });
    }

    // Runs the session once for each call it makes, with that call failing. Returns how many there were.
    size_t sweep(const std::function<void()>& session)
    {
        for (size_t victim = 0;; ++victim) {
            SCOPED_TRACE("failing call " + std::to_string(victim));
            size_t calls = 0;
            // True for one call only, yet each call is counted. If every run makes 3 calls,
            // victims 0, 1 and 2 fail in turn; the run for victim 3 fails nothing and ends the
            // sweep, which returns 3.
            server.failCalls([&](std::string_view) { return calls++ == victim; });
            session();
            server.failCalls(nullptr);
            // A failed expectation stops the sweep too, so the trace names the first victim that
            // broke something. The result is then that victim's index, not a count.
            if (calls <= victim || HasFailure())
                return victim;
        }
    }

    // A command may fail, but may not succeed unless a device answered.
    template <class Request>
    void send(const Object& target, uint32_t arg, Request request)
    {
        const size_t before = m_answered;
        if (target.control(arg, &request) == kCVSInfoNoErr) {
            EXPECT_GT(m_answered, before) << "control code " << std::hex << kCodeOf<Request>;
        }
    }

    void useFully(const Object& device)
    {
        readEverything(device);

        ScsiRequest write("0A 00 00 00 01 00 00 00 00 00 00 00 00 00 30 00", sim::Bytes(512));
        // Set before the record is copied into the requests below.
        write.record.timeout = 30;
        send(device, CV_DIRECTION_OUT, write.record);
        send(device, CV_DIRECTION_OUT, CORVANE_PASSTHRU_REQUEST{.request = write.record});
        send(device, CV_DIRECTION_OUT, CORVANE_BMIC_REQUEST{0xC2, 0, 0, write.data.data(), 512});
        send(device, 3, CORVANE_CSMI_REQUEST{write.data.data(), 64});
        // Statuses are ignored, as any of these calls may contain the failing one. Each step is
        // followed by its opposite, so that the next run does not start with leftovers.
        device.set<CORVANE_REG_NEW_DISK>();
        device.set<CORVANE_DEREG_NEW_DISK>();
        library().openObject(device.handle, 0, nullptr, 0, 0);
        library().closeObject(device.handle);
    }

private:
    std::atomic<size_t> m_answered{0};
};

TEST_F(Faults, WhileStarting)
{
    const auto ignore = [](uint32_t, uint32_t, void*, uint32_t) {};
    // Each run ends by unloading, so root loads the library anew and its start-up calls are among
    // the victims. library still expects initStatus to report success, whichever call fails.
    const size_t calls = sweep([&] {
        for (const uint32_t kind : {CV_EVENT_TOPOLOGY_CHANGE, CV_EVENT_FIRMWARE_EVENT}) {
            root().set(CORVANE_REG_EVENT{kind, 200000, ignore, 0});
            root().set(CORVANE_DEREG_EVENT{kind, 0});
        }
        char value[2] = {};
        send(root(), 1, CORVANE_SYSTEM_EV_REQUEST{"BOOT", value, sizeof value});
        root().child(CV_OBJ_HOST_ARRAY | CV_FLAG_REFRESH).enumerate(CV_OBJ_HOST_CONTROLLER, 0);
        unload();
        // Checked in every run, which ties a problem to the call whose failure caused it.
        EXPECT_EQ(server.problems(), std::vector<std::string>());
    });
    // Guards against an empty sweep: if no call reached the hook, it would return 0 after one run.
    EXPECT_GT(calls, 50U);
}

class FaultsInAClass : public Faults, public testing::WithParamInterface<uint32_t> {};

TEST_P(FaultsInAClass, WhileDiscovering)
{
    const size_t calls = sweep([&] {
        const Object devices = root().child(GetParam() | CV_FLAG_REFRESH);
        forEachDevice(devices, [](const Object&) {});
        // Discovery alone is swept. The reads then run without failures over whatever was found,
        // and stay out of the count.
        server.failCalls(nullptr);
        forEachDevice(devices, readEverything);
    });
    EXPECT_GT(calls, 20U);
}

TEST_P(FaultsInAClass, WhileReadingAndSending)
{
    size_t calls = 0;
    // One sweep per device, with the counts added up. The walk itself runs between sweeps, when no
    // call is made to fail.
    forEachDevice(deviceClass(GetParam()), [&](const Object& device) { calls += sweep([&] { useFully(device); }); });
    EXPECT_GT(calls, 10U);
}

INSTANTIATE_TEST_SUITE_P(Each, FaultsInAClass, testing::ValuesIn(kClasses));

} // namespace
