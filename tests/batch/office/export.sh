#!/usr/bin/env bash
# Made once, not by the tests: exports cases.fods as LibreOffice Calc does
# in an Italian locale, to the ";" and the tab CSV files the tests read.
# Needs libreoffice-calc-nogui (Debian). Filter options: separator (59 ";",
# 9 tab), text delimiter 34 ("), character set 76 (UTF-8), first line 1,
# cell format empty, language 1040 (Italian), quote all text false, detect
# special numbers true, save cell contents as shown true.
set -euo pipefail
cd "$(dirname "$0")"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for pair in "59:office_semicolon" "9:office_tab"; do
    separator=${pair%%:*} name=${pair#*:}
    LC_ALL=it_IT.UTF-8 soffice --headless -env:UserInstallation=file://"$out"/profile \
        --convert-to "csv:Text - txt - csv (StarCalc):$separator,34,76,1,,1040,false,true,true" \
        --outdir "$out" cases.fods >/dev/null
    mv "$out/cases.csv" "../$name.csv"
done
