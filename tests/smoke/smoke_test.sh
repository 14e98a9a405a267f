#!/usr/bin/env bash
# Starts the program on a real (virtual) X server, finds its window by its
# title, closes it, and checks that the program then ends by itself.
set -euo pipefail
program=$1
closer=$2
export QT_QPA_PLATFORM=xcb
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
# The program keeps its data file beside itself: run a copy in a folder of its own.
cp "$program" "$workdir/vardolen"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1/vardolen" & pid=$!
  if ! "$2" "VARDOLEN.EXE" 30; then kill $pid 2>/dev/null; exit 1; fi
  for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "the program did not end when its window was closed"; kill $pid; exit 1; fi
  wait $pid
  echo "the program ended with status $?"
' smoke "$workdir" "$closer"
