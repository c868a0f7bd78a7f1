#!/usr/bin/env bash
# Runs examples/report.c with the real corvane.dll, under Wine, on a simulated server.
source "$(dirname "$0")/packages.sh"

need "${build_packages[@]}" "${wine_packages[@]}"
cmake --preset windows >&2
cmake --build --preset windows --target demo >&2

cd build/windows
../../scripts/wine32/run demo.exe | tr -d '\r'
