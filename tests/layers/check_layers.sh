#!/bin/bash
# The tree's layers: which folder's code may include which, and that only
# folders named ui include Qt. Usage: check_layers.sh SOURCE_ROOT
# Prints each include that breaks the order and fails when there is one.
set -u
root=${1:?source root}

# What each layer may include besides itself, lowest first.
declare -A allowed=(
  [distrib]=""
  [text]="distrib"
  [checks]="text distrib"
  [matrix]="checks text distrib"
  [analysis]="matrix checks text distrib"
  [worksheet]="analysis matrix checks text distrib"
  [results]="analysis matrix checks text distrib"
  [batch]="analysis matrix checks text distrib"
  [ui]="text distrib"
  [matrix/ui]="ui matrix checks text distrib"
  [results/ui]="ui results analysis matrix checks text distrib"
  [worksheet/ui]="ui results/ui matrix/ui worksheet results analysis matrix checks text distrib"
)

layer_of() {  # the layer a path (relative to root) belongs to
  case "$1" in
    */ui/*) echo "${1%%/ui/*}/ui" ;;
    */*) echo "${1%%/*}" ;;
  esac
}

failures=0
while IFS= read -r -d '' file; do
  path=${file#"$root"/}
  layer=$(layer_of "$path")
  [ -n "${allowed[$layer]+set}" ] || { echo "$path: not in any layer"; failures=$((failures + 1)); continue; }
  while IFS= read -r line; do
    included=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")
    case "$line" in
      *'<Q'*|*'"ui_'*)
        if [[ $layer != ui && $layer != */ui ]]; then
          echo "$path: $included: Qt outside a ui folder"; failures=$((failures + 1))
        fi
        continue ;;
      *'<'*) continue ;;  # the standard library and other system headers
    esac
    [[ $included == */* ]] || continue
    target=$(layer_of "$included")
    [ "$target" = "$layer" ] && continue
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "$path: $included: $layer may not use $target"; failures=$((failures + 1))
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find "$root/distrib" "$root/text" "$root/checks" "$root/matrix" "$root/analysis" "$root/worksheet" \
              "$root/results" "$root/batch" "$root/ui" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) against the layers"
  exit 1
fi
echo "layers respected"
