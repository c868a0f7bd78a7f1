#!/usr/bin/env bash
# Checks the format, the direction of the includes, and clang-tidy's findings. `lint.sh FILE...` tidies only those.
source "$(dirname "$0")/packages.sh"

need "${build_packages[@]}" "${check_packages[@]}"

git ls-files -zco --exclude-standard '*.h' '*.c' '*.cpp' ':!scripts' | xargs -0 clang-format --dry-run --Werror

# A folder includes only from itself and from those before it.
layers=(platform base chain hardware os drivers hwinterface model api)
later="sim|tests"
for ((i = ${#layers[@]} - 1; i >= 0; i--)); do
    if git grep --untracked -nE "#include \"($later)/" -- "src/${layers[i]}"; then
        echo "src/${layers[i]} includes from a layer that builds on it" >&2
        exit 1
    fi
    later+="|${layers[i]}"
done

# clang-tidy reads the native build's commands, less the one flag that only GCC knows.
cmake --preset asan >/dev/null
mkdir -p build/lint
sed 's/ -fno-gnu-unique//' build/asan/compile_commands.json >build/lint/compile_commands.json
files=("$@")
(($#)) || mapfile -t files < <(sed -nE "s#^ *\"file\": \"$PWD/((src|sim)/.*\.cpp)\",?\$#\1#p" build/lint/compile_commands.json)
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy -p build/lint --quiet 2> >(grep -v 'warnings\? generated' >&2)
echo "Format, layers and lint are clean."
