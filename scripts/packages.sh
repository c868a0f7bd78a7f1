# shellcheck shell=bash
# Sourced by the other scripts: moves to the project's root and offers `need`.
set -euo pipefail
cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."

build_packages=(cmake ninja-build g++-mingw-w64-i686-posix googletest)
wine_packages=(wine wine64 wine32:i386 qemu-user gcc-multilib)
check_packages=(g++ clang-format clang-tidy libxml2-utils git)

# need PACKAGE...: installs those of the Debian packages that are missing.
need() {
    local package missing=() root=()
    for package in "$@"; do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    echo "Installing ${missing[*]}" >&2
    ((EUID == 0)) || root=(sudo)
    [[ ${missing[*]} != *:i386* ]] || "${root[@]}" dpkg --add-architecture i386
    "${root[@]}" apt-get update -qq >&2
    "${root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}
