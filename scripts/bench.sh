#!/usr/bin/env bash
# Measures the library on a simulated server, and fails if a target is missed. Arguments go to Google Benchmark.
source "$(dirname "$0")/packages.sh"

need "${build_packages[@]}" "${wine_packages[@]}" g++ libbenchmark-dev
for preset in windows native-release; do
    cmake --preset "$preset" >&2
    cmake --build --preset "$preset" --target bench >&2
done

status=0
(cd build/windows && ../../scripts/wine32/run corvane_bench.exe | tr -d '\r') || status=$?
echo
(cd build/native-release && ./corvane_bench --benchmark_enable_random_interleaving "$@") || status=$?
exit "$status"
