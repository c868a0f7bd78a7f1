#!/usr/bin/env bash
# Builds build/windows/corvane.dll.
source "$(dirname "$0")/packages.sh"

need "${build_packages[@]}"
cmake --preset windows
cmake --build --preset windows --target corvane
