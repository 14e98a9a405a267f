#!/bin/bash
# The tree's layers: which folder's code may include which, as
# docs/architecture.md tables them, and that only folders named ui include
# Qt. Usage: check_layers.sh SOURCE_ROOT
# Prints each include that breaks the order and fails when there is one.
set -u
root=${1:?source root}
cd "$root" || exit 2

# What each layer may include besides itself: the table of
# docs/architecture.md, one row a folder, "| `folder` | `used` `used` | ... |".
allowed=$(awk -F'|' '
  /^## / { inside = ($0 == "## Layers") }
  inside && /^\| `/ {
    folder = $2; uses = $3
    gsub(/[` ]/, "", folder); gsub(/`/, "", uses); gsub(/  +/, " ", uses)
    print folder ":" uses
  }' docs/architecture.md)
if [ -z "$allowed" ]; then
  echo "docs/architecture.md: no table of layers under \"## Layers\""
  exit 1
fi
folders=$(awk -F: '{ print $1 }' <<<"$allowed" | grep -v / | tr '\n' ' ')

find $folders -type f \( -name '*.h' -o -name '*.cpp' \) |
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
      if (included !~ /\//) next   # system headers, and headers of the same folder
      to = layer(included)
      # An include in angle brackets is a system header unless it names one of
      # the folders of the layers: <batch/CsvRecords.h> is held to the rules too.
      if (line ~ /</ && !(to in known)) next
      if (to != from && !((from, to) in may)) { print file ": " included ": " from " may not use " to; bad++ }
    }
    END {
      if (bad > 0) { print bad " include(s) against the layers"; exit 1 }
      print "layers respected"
    }'
