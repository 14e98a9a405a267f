#!/usr/bin/env bash
# The analysis keeps no state: its library defines no writable data symbol
# (no variable at namespace scope, no function-static, no thread-local).
# Usage: check_no_writable_state.sh LIBRARY.a
set -uo pipefail
library=${1:?library}
# B/b, D/d, G/g, S/s: data that may be written. (u and V are the C++
# library's merged constants and personality references; std::__ioinit is
# the stream library's own initialiser, in every file that includes
# <iostream>.)
found=$(nm -C "$library" | awk '$2 ~ /^[BbDdGgSs]$/ && $3 != "std::__ioinit" { $1 = ""; print }')
if [ -n "$found" ]; then
    echo "FAIL: writable state in $(basename "$library"):"
    echo "$found"
    exit 1
fi
echo "no writable state in $(basename "$library")"
