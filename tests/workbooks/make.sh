#!/usr/bin/env bash
# Made once, not by the tests: each sheet NAME.fods saved by LibreOffice Calc
# as NAME.xlsx and NAME.ods, the workbooks the reader's tests open. Needs
# libreoffice-calc-nogui (Debian). Italian locale, as the users' own office
# suite; a profile of its own, so that no user setting changes the files.
set -euo pipefail
cd "$(dirname "$0")"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for sheet in reaction_times shown_rounded cells; do
    for format in "xlsx:Calc MS Excel 2007 XML" "ods:calc8"; do
        LC_ALL=it_IT.UTF-8 soffice --headless -env:UserInstallation=file://"$out"/profile \
            --convert-to "$format" --outdir "$out" "$sheet.fods" >/dev/null
        mv "$out/$sheet.${format%%:*}" .
    done
done
