#!/bin/bash
# The tree's layers: which folder's code may include which, and that only
# folders named ui include Qt. Usage: check_layers.sh SOURCE_ROOT
# Prints each include that breaks the order and fails when there is one.
set -u
root=${1:?source root}
cd "$root" || exit 2

# What each layer may include besides itself, lowest first.
allowed='
distrib:
text: distrib
checks: text distrib
matrix: checks text distrib
analysis: matrix checks text distrib
worksheet: analysis matrix checks text distrib
results: analysis matrix checks text distrib
batch: analysis matrix checks text distrib
ui: text distrib
matrix/ui: ui matrix checks text distrib
results/ui: ui results analysis matrix checks text distrib
worksheet/ui: ui results/ui matrix/ui worksheet results analysis matrix checks text distrib
'

find distrib text checks matrix analysis worksheet results batch ui -type f \( -name '*.h' -o -name '*.cpp' \) |
  sort | xargs grep -H -E '^[[:space:]]*#[[:space:]]*include' |
  awk -v allowed="$allowed" '
    function layer(path) {
      if (path ~ /\/ui\//) { sub(/\/ui\/.*/, "/ui", path); return path }
      sub(/\/.*/, "", path); return path
    }
    BEGIN {
      n = split(allowed, lines, "\n")
      for (i = 1; i <= n; i++) {
        if (lines[i] == "") continue
        split(lines[i], parts, ":")
        known[parts[1]] = 1
        m = split(parts[2], uses, " ")
        for (j = 1; j <= m; j++) may[parts[1], uses[j]] = 1
      }
    }
    {
      colon = index($0, ":"); file = substr($0, 1, colon - 1); line = substr($0, colon + 1)
      from = layer(file)
      if (!(from in known)) { if (!(file in reported)) { print file ": not in any layer"; reported[file] = 1; bad++ } ; next }
      included = line; sub(/^[^<"]*[<"]/, "", included); sub(/[>"].*$/, "", included)
      if (line ~ /<Q/ || line ~ /"ui_/) {
        if (from != "ui" && from !~ /\/ui$/) { print file ": " included ": Qt outside a ui folder"; bad++ }
        next
      }
      if (line ~ /</ || included !~ /\//) next   # system headers, and headers of the same folder
      to = layer(included)
      if (to != from && !((from, to) in may)) { print file ": " included ": " from " may not use " to; bad++ }
    }
    END {
      if (bad > 0) { print bad " include(s) against the layers"; exit 1 }
      print "layers respected"
    }'
