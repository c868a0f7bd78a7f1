// The native build under Google Benchmark: memory per drive, and the times to watch while changing the library.
// Exits with 1 if the memory target is missed.

#include "bench/array_server.h"
#include "bench/figures.h"
#include "bench/scenarios.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>

namespace {

void discoveryPerDrive(benchmark::State& state)
{
    while (state.KeepRunning())
        state.SetIterationTime(bench::discoverySecondsPerDrive(static_cast<uint32_t>(state.range())));
}

void presenceRead(benchmark::State& state)
{
    while (state.KeepRunning())
        state.SetIterationTime(bench::presenceReadSeconds(0));
}

// An iteration costs far more than the time it reports, so the harness must not choose how many to run.
void sampled(benchmark::internal::Benchmark* scenario)
{
    scenario->UseManualTime()->Iterations(1)->Repetitions(21)->DisplayAggregatesOnly();
}

// With the allocator's own overhead.
size_t heapInUse()
{
    const auto heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// The simulated drives exist before the first reading, and so are not counted.
size_t bytesPerDrive(uint32_t drives)
{
    const bench::ArrayServer array(drives);
    const size_t before = heapInUse();
    array.discoverDrives();
    return (heapInUse() - before) / drives;
}

} // namespace

BENCHMARK(discoveryPerDrive)->Arg(500)->Arg(4000)->Apply(sampled);
BENCHMARK(presenceRead)->Apply(sampled);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    const size_t bytes = bytesPerDrive(4000);
    bench::showHeading("native 64-bit build, on a simulated server");
    const bool met = bench::show("memory: bytes per drive, with 4,000 drives", static_cast<double>(bytes), 0,
                                 "under 2048", bytes < 2048);

    std::puts("\nNative times, simulated, with no target. The CPU column includes setting up the server.");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return met ? 0 : 1;
}
