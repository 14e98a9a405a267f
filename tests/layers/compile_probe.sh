#!/usr/bin/env bash
# The layers at compile time: a source of a library's target that includes
# HEADER compiles when the header is the library's own or one of a library
# it links, and fails for any other (the header is not found), because each
# library exports only its own folder's headers.
# Usage: compile_probe.sh COMPILER HEADER found|missing -I... (the target's
# include folders)
set -uo pipefail
compiler=${1:?compiler} header=${2:?header} expected=${3:?found or missing}
shift 3
probe=$(mktemp --suffix=.cpp)
trap 'rm -f "$probe"' EXIT
printf '#include "%s"\n' "$header" >"$probe"
# The compiler words its errors in the locale's language: in English here.
output=$(LC_ALL=C "$compiler" -std=c++20 -fsyntax-only "$@" "$probe" 2>&1)
status=$?
if [ "$expected" = found ] && [ $status -ne 0 ]; then
    echo "FAIL: $header should be found:"; echo "$output"; exit 1
fi
if [ "$expected" = missing ]; then
    if [ $status -eq 0 ]; then echo "FAIL: $header was found"; exit 1; fi
    if ! grep -q "No such file or directory" <<<"$output"; then
        echo "FAIL: $header failed for another reason:"; echo "$output"; exit 1
    fi
fi
echo "$header: $expected, as the layers say"
