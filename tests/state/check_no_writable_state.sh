#!/usr/bin/env bash
# A library keeps no state: it defines no writable data symbol
# (no variable at namespace scope, no function-static, no thread-local).
# Usage: check_no_writable_state.sh LIBRARY.a [ALLOWED...]
# ALLOWED: symbols (as nm -C names them) that the library may write, such as
# a random generator's seed.
set -uo pipefail
library=${1:?library}
shift
allowed=$(printf '%s\n' "$@")
# B/b, D/d, G/g, S/s: data that may be written. (u and V are the C++
# library's merged constants and personality references; std::__ioinit is
# the stream library's own initialiser, in every file that includes
# <iostream>.)
found=$(nm -C "$library" | awk '$2 ~ /^[BbDdGgSs]$/ && $3 != "std::__ioinit" { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' |
        grep -vxF -e "${allowed:-/nothing allowed/}")
if [ -n "$found" ]; then
    echo "FAIL: writable state in $(basename "$library"):"
    echo "$found"
    exit 1
fi
echo "no writable state in $(basename "$library")${allowed:+ but the allowed}"
