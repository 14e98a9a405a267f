#!/usr/bin/env bash
# The state check catches what it is for: libraries built here from a few
# lines each are refused when they keep a variable at namespace scope, a
# function-static or a constant built at start, and pass with constants the
# compiler lays down (a constexpr table of pointers, a vtable).
# Usage: self_test.sh CHECK_SCRIPT COMPILER
set -uo pipefail
check=${1:?check script} compiler=${2:?compiler}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
library() {  # name, source: builds $work/lib<name>.a
    printf '%s\n' "$2" >"$work/$1.cpp"
    "$compiler" -std=c++20 -O2 -c "$work/$1.cpp" -o "$work/$1.o" && ar rcs "$work/lib$1.a" "$work/$1.o"
}
expect() {  # refused|kept, name, source
    library "$2" "$3" || { echo "FAIL: $2 did not compile"; failures=$((failures + 1)); return; }
    if bash "$check" "$work/lib$2.a" >"$work/$2.log" 2>&1; then status=kept; else status=refused; fi
    if [ "$status" != "$1" ]; then
        echo "FAIL: $2 was $status, expected $1:"; cat "$work/$2.log"; failures=$((failures + 1))
    else
        echo "$2: $status"
    fi
}
expect refused global 'int counter = 0; int next() { return ++counter; }'
expect refused hidden 'namespace { double last = 1; } double remember(double x) { double y = last; last = x; return y; }'
expect refused function_static 'int next() { static int n = 0; return ++n; }'
expect refused built_at_start '#include <string>
const std::string title(40, 120); const std::string& name() { return title; }'
expect kept constants 'constexpr const char* names[] = {"a", "b"}; const char* name(int k) { return names[k]; }
struct Shape { virtual ~Shape() = default; virtual int sides() const { return 0; } };
Shape* make() { return new Shape; }'
[ "$failures" -eq 0 ]
