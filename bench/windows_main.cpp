// Sets the real DLL's costs beside their targets. Exits with 1 if one is missed.

#include "bench/figures.h"
#include "bench/scenarios.h"
#include "platform/win32.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// The sides of a ratio are sampled one after the other, so that other load on the machine falls on them alike.
double medianOf(double (*ratio)())
{
    std::vector<double> samples(21);
    std::generate(samples.begin(), samples.end(), ratio);
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

DWORD WINAPI doNothing(void*)
{
    return 0;
}

void startAndJoinThread()
{
    HANDLE thread = CreateThread(nullptr, 0, doNothing, nullptr, 0, nullptr);
    if (!thread || WaitForSingleObject(thread, INFINITE) != WAIT_OBJECT_0)
        throw std::runtime_error("cannot start and join a thread");
    CloseHandle(thread);
}

double discoveryGrowth()
{
    const double few = bench::discoverySecondsPerDrive(500);
    return bench::discoverySecondsPerDrive(4000) / few;
}

double timeoutInThreads()
{
    const double unlimited = bench::presenceReadSeconds(0);
    const double timed = bench::presenceReadSeconds(30);
    return (timed - unlimited) / bench::secondsPerCall(startAndJoinThread);
}

} // namespace

int main()
try {
    bench::showHeading("corvane.dll, on a simulated server");
    bool met = true;

    const size_t again = bench::secondReportControls();
    met &= bench::show("second report: device requests", again, 0, "0", again == 0);

    const size_t controls = bench::presenceReadControls();
    met &= bench::show("presence read: I/O controls", controls, 0, "1", controls == 1);

    const size_t locks = bench::presenceReadKernelLocks();
    met &= bench::show("presence read: kernel locks", locks, 0, "at most 6", locks <= 6);

    const double growth = medianOf(discoveryGrowth);
    met &= bench::show("discovery: time per drive, 4,000 drives over 500", growth, 2, "at most 1.5", growth <= 1.5);

    const double threads = medianOf(timeoutInThreads);
    met &=
        bench::show("time-out: time added to a call, over a bare thread's", threads, 2, "at most 1.5", threads <= 1.5);

    return met ? 0 : 1;
} catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
}
