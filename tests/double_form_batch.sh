#!/usr/bin/env bash
# vardolen-batch over the core in double, as the page computes it
# (vardolen-batch-double), prints what vardolen-batch prints: byte for byte
# on the case-series fixtures and on tests/web/large_samples.csv (samples of
# 300 to 5000), with and without --report-digits, and on
# tests/web/deep_tails.csv, whose tails lie below a double's range (to
# 1e-4000, carried as logarithms), byte for byte with --report-digits and
# without them within a unit of the tenth digit: a percentage of 1e-2613
# multiplies its non-centrality's last bit by some 10^4, so that there the
# C library's last bits (the host's, the page's) can move that digit.
# Usage: double_form_batch.sh VARDOLEN_BATCH VARDOLEN_BATCH_DOUBLE SOURCE_DIR
set -euo pipefail
batch=$1 double=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for file in "$source"/tests/batch/*.csv "$source"/tests/web/large_samples.csv "$source"/tests/web/deep_tails.csv; do
  for digits in "" --report-digits; do
    for decimal in "" "--decimal virgola"; do
      # shellcheck disable=SC2086 # the options are words
      "$batch" $digits $decimal "$file" >"$work/extended" 2>&1 || true
      # shellcheck disable=SC2086
      "$double" $digits $decimal "$file" >"$work/double" 2>&1 || true
      if [ -z "$digits" ] && [ "$(basename "$file")" = deep_tails.csv ]; then
        if ! awk -F, 'NR == FNR { line[FNR] = $0; next }
            { n = split(line[FNR], want, ","); m = split($0, got, ",")
              if (n != m) { print "fields differ: " FNR; bad = 1; next }
              for (k = 1; k <= n; ++k) {
                if (want[k] == got[k]) continue
                if (want[k] !~ /^-?[0-9.]+(e-?[0-9]+)?$/) { print FNR ": " want[k] " / " got[k]; bad = 1; continue }
                # the same exponent, mantissas within 2e-9
                split(want[k], w, "e"); split(got[k], g, "e")
                if (w[2] != g[2] || (w[1] - g[1]) ^ 2 > (2e-9 * w[1]) ^ 2) { print FNR ": " want[k] " / " got[k]; bad = 1 }
              } }
            END { exit bad }' "$work/extended" "$work/double"; then
          echo "differs beyond the tenth digit: deep_tails.csv"
          status=1
        fi
        continue
      fi
      if ! cmp -s "$work/extended" "$work/double"; then
        echo "differs: $(basename "$file") $digits $decimal"
        diff "$work/extended" "$work/double" | head -6
        status=1
      fi
    done
  done
done
# The fixture's deep tails are there to be compared: some below 1e-1000.
grep -q 'e-[0-9][0-9][0-9][0-9]' <("$batch" "$source/tests/web/deep_tails.csv" 2>/dev/null) || { echo "no tail below 1e-1000"; status=1; }
exit $status
