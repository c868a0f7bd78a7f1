#!/usr/bin/env bash
# Fuzzes the library with hostile devices and a hostile registry: `fuzz.sh [SECONDS [PROCESSES]]`.
# What it learns stays in build/fuzz/corpus for the next run. An input that shows a fault is left in
# build/fuzz/findings: `build/fuzz/fuzzer FILE` runs it again, and once mended it belongs in tests/fuzz/corpus.
source "$(dirname "$0")/packages.sh"

need cmake ninja-build g++ googletest clang libclang-rt-14-dev llvm
cmake --preset fuzz
cmake --build --preset fuzz

# For speed. dynamic_cast compares type names, which the fuzzer would otherwise study.
export ASAN_OPTIONS=intercept_strcmp=0:malloc_context_size=2:quarantine_size_mb=32:allocator_release_to_os_interval_ms=-1

cd build/fuzz
mkdir -p corpus findings
./fuzzer -max_total_time="${1:-600}" -jobs="${2:-3}" -workers="${2:-3}" -max_len=512 -len_control=0 \
    -entropic_scale_per_exec_time=1 -timeout=30 -malloc_limit_mb=64 -print_final_stats=1 \
    -artifact_prefix=findings/ corpus ../../tests/fuzz/corpus
