#!/usr/bin/env bash
# Installs the Windows build and uses it as a newcomer would: check_package.sh BUILD_FOLDER VERSION
set -euo pipefail
source_dir=$(readlink -f "$(dirname "$0")/../..")
build=$1 version=$2 work=$1/run/package
tools=i686-w64-mingw32
dll=$work/installed/bin/corvane.dll

expect() { # WHAT EXPECTED ACTUAL
    [[ $2 == "$3" ]] || { printf '%s\n  expected: %s\n  actual:   %s\n' "$@" >&2 && exit 1; }
}

rm -rf "$work"
cmake --install "$build" --prefix "$work/installed"
cd "$work"
test -f installed/lib/corvane.def

headers=$($tools-objdump -p "$dll")
expect "format" pei-i386 "$(awk '/file format/ { print $NF }' <<<"$headers")"
expect "imports" "ADVAPI32.dll KERNEL32.dll SETUPAPI.dll msvcrt.dll" \
    "$(awk '/DLL Name/ { print $3 }' <<<"$headers" | LC_ALL=C sort | xargs)"
expect "first ordinal" 1 "$(awk '/^Ordinal Base/ { print $3 }' <<<"$headers")"
expect "exports, counted from the first ordinal" \
    "0 CloseObject 1 ControlObject 2 EnumObject 3 GetObjectInfo 4 GetVersion 5 InitStatus 6 LockObject 7 OpenObject \
8 Option 9 RegisterObject 10 SetObjectInfo 11 UnlockObject 12 UnregisterObject" \
    "$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | tail -n +2 | tr -d '[]' | sed s/Corvane// | xargs)"
expect "version resource" "$version" "$($tools-strings -el "$dll" | grep -A1 -x FileVersion | tail -n 1)"

# Installed without a symbol table. The COFF header follows the signature whose offset is at 0x3C, and gives the
# table's offset and its number of entries.
coff=$(($(od -An -t u4 -j 60 -N 4 "$dll") + 4))
expect "symbol table: offset and entries" "0 0" "$(od -An -t u4 -j $((coff + 8)) -N 8 "$dll" | xargs)"

# The header stands alone, in the oldest C and in C++.
for language in "-xc -std=c89" "-xc++ -std=c++11" "-xc++ -std=c++20"; do
    # shellcheck disable=SC2086
    $tools-gcc-posix $language -pedantic -Wall -Wextra -Werror -fsyntax-only -Iinstalled/include - <<<'#include <corvane/corvane.h>'
done

# The example builds against the package, and runs on bare Wine, which has no controllers.
cmake -S "$source_dir/examples" -B example -G Ninja --toolchain "$source_dir/cmake/mingw-i686.cmake" \
    -DCMAKE_PREFIX_PATH="$work/installed"
cmake --build example
cp "$dll" example
"$source_dir/scripts/wine32/run" example/report.exe >report.xml
expect "classes, and objects in them" "4 0" "$(xmllint --xpath 'concat(count(/Report/Root/*), " ", count(/Report/Root/*/*))' report.xml)"
expect "lines of the log that do not end in CR LF" 0 "$(grep -cv $'\r$' corvanelog.txt)"
grep -q 'CVLOG Ended' corvanelog.txt
