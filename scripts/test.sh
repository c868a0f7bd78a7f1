#!/usr/bin/env bash
# Builds and tests every preset, then checks format and lint. `test.sh PRESET...` does only those presets.
source "$(dirname "$0")/packages.sh"

need "${build_packages[@]}" "${wine_packages[@]}" "${check_packages[@]}"

presets=("$@")
(($#)) || presets=(asan tsan windows)
for preset in "${presets[@]}"; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

(($#)) || scripts/lint.sh
