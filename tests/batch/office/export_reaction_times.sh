#!/usr/bin/env bash
# Made once, not by the tests: the reaction-time sheet (../../workbooks/
# reaction_times.fods, its thousands shown with points) exported as
# LibreOffice Calc does in an Italian locale, with ";" and with "," between
# fields, cell contents saved as shown: the "," file holds 1.100 beside
# commas and says nothing of its decimal mark. Options as in export.sh.
set -euo pipefail
cd "$(dirname "$0")"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for pair in "59:reaction_times_semicolon" "44:reaction_times_comma"; do
    separator=${pair%%:*} name=${pair#*:}
    LC_ALL=it_IT.UTF-8 soffice --headless -env:UserInstallation=file://"$out"/profile \
        --convert-to "csv:Text - txt - csv (StarCalc):$separator,34,76,1,,1040,false,true,true" \
        --outdir "$out" ../../workbooks/reaction_times.fods >/dev/null
    mv "$out/reaction_times.csv" "../$name.csv"
done
