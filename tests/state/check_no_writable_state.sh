#!/usr/bin/env bash
# A library keeps no state: it defines no data that may be written after it
# has started (no variable at namespace scope, no function-static, no
# thread-local, no constant built when the program starts).
# Usage: check_no_writable_state.sh LIBRARY.a [ALLOWED...]
# ALLOWED: symbols (as nm -C names them) that the library may write, such as
# a random generator's seed.
set -uo pipefail
library=${1:?library}
shift
allowed=$(printf '%s\n' "$@")
# Writable data: the library's own data symbols (B/b, D/d, G/g, S/s) in
# .data, .bss and the thread-local sections, in their per-symbol and
# relocated forms too (.data.x, .data.rel.local...). Only .data.rel.ro is
# read-only once loaded: vtables, type information and constant tables of
# pointers. (u and V are the C++ library's merged constants and inline
# variables, and its personality references; std::__ioinit is the stream
# library's own initialiser, in every file that includes <iostream>; the
# address sanitizer's __odr_asan.* flags, one for each constant of external
# linkage, are its own bookkeeping, not the library's.)
found=$(nm -C -f sysv "$library" |
        awk -F'|' '
          $3 ~ /^ *[BbDdGgSs] *$/ {
            name = $1; section = $7
            gsub(/^ +| +$/, "", name); gsub(/^ +| +$/, "", section)
            if (section ~ /^\.data\.rel\.ro/ || name == "std::__ioinit" || name ~ /^__odr_asan\./) next
            if (section ~ /^\.(data|bss|tdata|tbss|sdata|sbss)/) print name
          }' | sort -u |
        grep -vxF -e "${allowed:-/nothing allowed/}")
if [ -n "$found" ]; then
    echo "FAIL: writable state in $(basename "$library"):"
    echo "$found"
    exit 1
fi
echo "no writable state in $(basename "$library")${allowed:+ but the allowed}"
