#!/usr/bin/env bash
# The page's own files hold no report line, no check message and no formula:
# those come from the core's module alone. Each text looked for is first
# found in the core's sources, so that the list cannot go stale unnoticed.
# Usage: check_no_core_in_script.sh SOURCE_ROOT
set -uo pipefail
root=${1:?source root}
texts=(
  "Stima della percentuale della popolazione"
  "Probabilità ad una coda"
  "Limite inferiore dell'Intervallo di Fiducia"
  "INPUTS:"
  "OUTPUTS:"
  "Inserire solo dati numerici."
  "I dati non sono stati inseriti in questo campo."
  "Le deviazioni standard devono avere un valore positivo."
  "deve essere un numero intero maggiore di 2"
  "valore mancante"
  "non è un numero"
  "Too many steps"
  "con risultato"
  "senza risultato"
  "Correlazione tra X e Y nei controlli"
  "La correlazione deve essere compresa tra -1 e 1"
  "Test della differenza standardizzata rivisto"
  "dissociazione classica"
  "Deficit nel test X se il punteggio"
  "Percentuale di persone sane con almeno"
  "Con test correlati positivamente"
  "distanza di Mahalanobis"
)
formulas=("Math.sqrt" "Math.exp" "Math.log" "Math.pow" "erfc" "lgamma" "noncentral" "non_central")
status=0
for text in "${texts[@]}"; do
  if ! grep -rqF -- "$text" "$root/wording" "$root/analysis" "$root/batch" "$root/worksheet"; then
    echo "FAIL: \"$text\" is no longer in the core's sources: update this list"
    status=1
  fi
done
# The page's files but the module (built from the core) and the module's
# C++ side.
files=$(cd "$root" && find web -type f ! -name vardolen-core.js ! -name icon.svg ! -name '*.cpp' ! -name CMakeLists.txt | sort)
for file in $files; do
  for text in "${texts[@]}" "${formulas[@]}"; do
    if grep -qiF -- "$text" "$root/$file"; then
      echo "FAIL: $file holds \"$text\": it belongs to the core"
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "the page's own files hold no core text or formula ($(echo $files | wc -w) files)"
exit "$status"
