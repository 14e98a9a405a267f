#!/usr/bin/env bash
# Starts the program on a real (virtual) X server, finds its window by its
# title, closes it, and checks that the program then ends by itself.
set -euo pipefail
source "$(dirname "$0")/../test_environment.sh"
program=$1
closer=$2
export QT_QPA_PLATFORM=xcb
# The program keeps its data file beside itself: run a copy in a folder of its own.
workdir=$(scratch_folder smoke "$(dirname "$program")")
xvfb_pid=""
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$workdir"' EXIT
cp "$program" "$workdir/vardolen"
start_xvfb "$workdir" || { echo "Xvfb did not start"; exit 1; }
"$workdir/vardolen" &
pid=$!
"$closer" "VARDOLEN.EXE" 30
for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end when its window was closed"
    exit 1
fi
status=0
wait "$pid" || status=$?
pid=""
echo "the program ended with status $status"
