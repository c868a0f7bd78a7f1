#include "bench/scenarios.h"

#include "bench/array_server.h"
#include "sim/machines/showcase.h"

#include <chrono>

namespace bench {

namespace {

double secondsFor(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t controlsSentBy(sim::Server& server, const std::function<void()>& work)
{
    server.keepsSent = true;
    server.takeSent();
    work();
    return server.takeSent().size();
}

} // namespace

size_t secondReportControls()
{
    sim::Server server;
    sim::buildShowcase(server);
    const sim::Library library;
    check(library.initStatus());

    const auto report = [&] {
        std::string text(0x10000, '\0');
        CORVANE_XML_REPORT request{nullptr, text.data()};
        auto size = static_cast<uint32_t>(text.size());
        check(library.getObjectInfo(nullptr, CV_INFO_XML_REPORT, 0, &request, &size));
    };
    report();
    return controlsSentBy(server, report);
}

size_t presenceReadControls()
{
    ArrayServer array(1);
    CORVANE_HANDLE drive = array.firstDrive();
    return controlsSentBy(array.server, [&] { array.readPresence(drive); });
}

size_t presenceReadKernelLocks()
{
    ArrayServer array(1);
    CORVANE_HANDLE drive = array.firstDrive();
    array.server.kernelWaits = 0;
    array.readPresence(drive);
    return array.server.kernelWaits;
}

double presenceReadSeconds(uint32_t timeoutSeconds)
{
    const ArrayServer array(1);
    CORVANE_HANDLE drive = array.firstDrive();
    array.setTimeout(timeoutSeconds);
    return secondsPerCall([&] { array.readPresence(drive); });
}

double discoverySecondsPerDrive(uint32_t drives)
{
    const ArrayServer array(drives);
    return secondsFor([&] { array.discoverDrives(); }) / drives;
}

double secondsPerCall(const std::function<void()>& call)
{
    constexpr int kCalls = 100;
    call(); // the first pays for page faults, and for an emulator's translation
    const double seconds = secondsFor([&] {
        for (int calls = 0; calls < kCalls; ++calls)
            call();
    });
    return seconds / kCalls;
}

} // namespace bench
