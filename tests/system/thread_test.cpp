/*
 * Runs eight jobs on the library at once, while the test's own thread unplugs and replugs devices
 * and rewrites the log's registry values. The jobs loop until isStopping is set, which happens
 * once each has done eight rounds, three commands have timed out and an event has arrived. After
 * the join, the device handles are compared with those taken at the start.
 */
#include "sim/machines/showcase.h"
#include "tests/support/server_test.h"
#include "tests/support/waiting.h"
#include "tests/system/walk.h"

#include <atomic>
#include <set>

namespace {

using Threads = ServerTest;

// Not a local of the test, because the callback that raises it is a lambda without captures.
std::atomic<int> s_events{0};

size_t deviceCount(const Object& deviceClass)
{
    size_t count = 0;
    forEachDevice(deviceClass, [&](const Object&) { ++count; });
    return count;
}

TEST_F(Threads, EightOfThemShareAServerThatKeepsChanging)
{
    sim::buildShowcase(server);
    server.keepsSent = false;
    // Loads the library before any thread exists. library creates it on first use without a lock,
    // so the jobs go through this object instead of calling root.
    const Object top = root();
    std::set<CORVANE_HANDLE> arrayDevices;
    forEachDevice(deviceClass(CV_OBJ_HOST_ARRAY), [&](const Object& device) { arrayDevices.insert(device.handle); });

    // The first few of the commands below come too late.
    std::atomic<int> hangsLeft{3};
    server.beforeControl([&](const sim::Control& control) {
        // 0xF7 opens the CDB that the last job sends. The counter stands last in the condition, so
        // other requests do not use it up. The first three matches sleep for 1.5 s, to outlast
        // that job's timeout of 1.
        if (control.input.size() > 148 && control.input[40] == 0xF7 && hangsLeft-- > 0)
            Sleep(1500);
        return true;
    });
    std::atomic<int> timeouts{0};

    // Rounds cycle through the classes, so kClasses needs at least four entries: round 5 takes
    // kClasses[1].
    const auto anyClass = [&](unsigned round, uint32_t flags = 0) { return top.child(kClasses[round % 4] | flags); };
    const auto listen = [&](uint32_t kind) {
        const auto count = [](uint32_t, uint32_t, void*, uint32_t) { ++s_events; };
        EXPECT_EQ(top.set(CORVANE_REG_EVENT{kind, 0, count, 7}), kCVSInfoNoErr);
        Sleep(20);
        EXPECT_EQ(top.set(CORVANE_DEREG_EVENT{kind, 7}), kCVSInfoNoErr);
    };
    const std::function<void(unsigned)> jobs[] = {
        [&](unsigned round) { deviceCount(anyClass(round)); },
        [&](unsigned round) { deviceCount(anyClass(round, CV_FLAG_REFRESH)); },
        [&](unsigned round) { forEachDevice(anyClass(round), readEverything); },
        [&](unsigned round) { forEachDevice(anyClass(round + 1, CV_FLAG_REFRESH), readEverything); },
        [&](unsigned) { EXPECT_TRUE(top.report().ends_with("</Report>\n")); },
        [&](unsigned) { listen(CV_EVENT_TOPOLOGY_CHANGE); },
        [&](unsigned round) { listen(CV_EVENT_FIRMWARE_EVENT), top.set<uint32_t>(round % 8 == 0 ? 600 : 0); },
        [&](unsigned) {
            Object controller{};
            anyClass(1).enumerate(CV_OBJ_HOST_CONTROLLER, 0, &controller);
            ScsiRequest slow("F7 00 00 00 00 00", sim::Bytes(8));
            slow.record.timeout = 1;
            // Only a timeout counts; other statuses are let pass.
            timeouts += slow.sendTo(controller, CV_DIRECTION_IN) == kCVSErrTimeout ? 1 : 0;
        },
    };

    constexpr unsigned kLeastRounds = 8;
    std::atomic<size_t> stillWorking{std::size(jobs)};
    std::atomic<bool> isStopping{false};
    std::vector<TestThread> threads;
    // Should a wait below fail, this stops the threads, which are then joined as the test ends.
    const struct StopTheThreads {
        // Declared after threads and so destroyed before it: the flag is set first, and then the
        // threads are joined. In the other order the joins would wait for loops that nobody stops.
        std::atomic<bool>& isStopping;
        ~StopTheThreads() { isStopping = true; }
    } stopTheThreads{isStopping};
    for (const auto& job : jobs)
        threads.emplace_back("a job's rounds", [&] {
            for (unsigned round = 0; !isStopping; ++round) {
                job(round);
                // Lowered once per job, after round 7, as 7 + 1 is 8. The job then carries on, so
                // the load stays up until the slowest is done.
                stillWorking -= round + 1 == kLeastRounds ? 1 : 0;
            }
        });

    sim::Registry& log = server.registry.key(R"(System\CurrentControlSet\Services\VtlCissE\Logs\VTLCISSE0)");
    uint32_t change = 0;
    const auto changeTheServer = [&] {
        const std::string port = sim::scsiPort(change % 7);
        // Looked up before unplugging, so that the same device can go back in. It is null for an
        // empty port.
        sim::Device* device = server.deviceAt(port);
        server.unplug(port);
        Sleep(5);
        // Taken only after the pause, which leaves the jobs 5 ms to meet the missing device.
        const auto guard = server.lock();
        if (device)
            server.plug(port, *device);
        log.set("FCBoxCount", change % 2).set("EventCount", change).set("CurrentFifoIndex", change % 4);
        log.set("EventDataBuffer00", sim::bytes("01 02"));
        ++change;
    };
    const std::pair<const char*, std::function<bool()>> awaited[] = {
        {"every job to finish eight rounds", [&] { return stillWorking == 0; }},
        {"three commands to come too late", [&] { return timeouts >= 3; }},
        {"an event", [&] { return s_events > 0; }},
    };
    // The server changes only while one of these waits is unmet, and each change puts its device
    // back before it returns, so no port stays empty at the end.
    for (const auto& [what, condition] : awaited)
        waitUntil(what, condition, changeTheServer);
    isStopping = true;
    for (TestThread& thread : threads)
        thread.join();

    // Whatever came and went meanwhile, every device is back under its old handle, and nothing else has appeared.
    top.set<uint32_t>(0);
    // children leaves out vanished devices, so this set shows a device that did not return.
    std::set<CORVANE_HANDLE> present;
    for (uint32_t type = CV_OBJ_HOST_CONTROLLER; type <= CV_OBJ_NONTX_PHYSICAL_DISK; ++type)
        for (const Object& device : top.child(CV_OBJ_HOST_ARRAY | CV_FLAG_REFRESH).children(type))
            present.insert(device.handle);
    // forEachDevice includes vanished ones, so this set shows a device that came back under a new
    // handle.
    std::set<CORVANE_HANDLE> ever;
    forEachDevice(deviceClass(CV_OBJ_HOST_ARRAY), [&](const Object& device) { ever.insert(device.handle); });
    EXPECT_EQ(present, arrayDevices);
    EXPECT_EQ(ever, arrayDevices);
    unload();
}

} // namespace
