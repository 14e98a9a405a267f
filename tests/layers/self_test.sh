#!/bin/bash
# The layer check must catch what it is there for: a copy of the tree with
# an upward include, a Qt include in Qt-free code and a window included by
# the results window's data file is refused, each named.
set -u
checker=${1:?check_layers.sh}
root=${2:?source root}
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
for folder in distrib text workbook checks matrix analysis wording worksheet results batch ui web docs; do cp -r "$root/$folder" "$copy/"; done

echo '#include "worksheet/ControlSampleFile.h"' >>"$copy/checks/FieldChecks.cpp"
echo '#include <batch/CsvRecords.h>' >>"$copy/analysis/CaseCore.cpp"
echo '#include <QString>' >>"$copy/analysis/CaseCore.h"
echo '#include "results/ui/ResultsWindow.h"' >>"$copy/results/ResultsFile.cpp"

output=$(bash "$checker" "$copy")
status=$?
echo "$output"
[ "$status" -ne 0 ] || { echo "FAIL: the check passed a tree with four faults"; exit 1; }
for expected in "checks/FieldChecks.cpp: worksheet/ControlSampleFile.h: checks may not use worksheet" \
                "analysis/CaseCore.cpp: batch/CsvRecords.h: analysis may not use batch" \
                "analysis/CaseCore.h: QString: Qt outside a ui folder" \
                "results/ResultsFile.cpp: results/ui/ResultsWindow.h: results may not use results/ui"; do
  grep -qxF "$expected" <<<"$output" || { echo "FAIL: not reported: $expected"; exit 1; }
done
echo "the check names all four faults"

# The rules are the architecture page's table: a row that loses a layer it
# uses makes the check refuse the includes the sources have always had.
clean=$(mktemp -d)
trap 'rm -rf "$copy" "$clean"' EXIT
for folder in distrib text workbook checks matrix analysis wording worksheet results batch ui web docs; do cp -r "$root/$folder" "$clean/"; done
sed -i 's/^| `checks` | `text` `distrib` |/| `checks` | `distrib` |/' "$clean/docs/architecture.md"
output=$(bash "$checker" "$clean")
status=$?
[ "$status" -ne 0 ] && grep -q ": checks may not use text$" <<<"$output" ||
  { echo "FAIL: the check did not follow the architecture page's table"; echo "$output" | tail -3; exit 1; }
echo "the check follows the architecture page's table"
