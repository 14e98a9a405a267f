#!/usr/bin/env bash
# A battery through vardolen-batch against the same scores as a case series:
# 10 000 patients x 15 tests (--norme) and the 150 000 rows of the same four
# numbers each (a plain series), on two threads, in turn, three times each,
# with the wall time of every run. Not a test: nothing is asserted.
# Usage: bench/battery_batch_bench.sh build/vardolen-batch [RUNS]
set -euo pipefail
batch=${1:?usage: battery_batch_bench.sh build/vardolen-batch [RUNS]}
runs=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
random.seed(7)
tests = [f"T{i:02d}" for i in range(15)]
norms = []
with open(f"{work}/norme.csv", "w") as f:
    f.write("test,media,ds,n,deficit_se\n")
    for t in tests:
        m, s, n = round(random.uniform(20, 120), 1), round(random.uniform(2, 20), 1), random.randint(5, 200)
        norms.append((m, s, n))
        f.write(f"{t},{m},{s},{n},basso\n")
with open(f"{work}/pazienti.csv", "w") as f, open(f"{work}/serie.csv", "w") as g:
    f.write("codice," + ",".join(tests) + "\n")
    g.write("mean,sd,n,score\n")
    for p in range(10000):
        row = []
        for m, s, n in norms:
            x = round(m + s * random.uniform(-4, 4), 1)
            row.append(str(x))
            g.write(f"{m},{s},{n},{x}\n")
        f.write(f"P{p:05d}," + ",".join(row) + "\n")
PY
for _ in $(seq "$runs"); do
  /usr/bin/time -f "battery (150 000 tests): %e s wall, %U s user" \
    "$batch" --threads 2 --norme "$work/norme.csv" "$work/pazienti.csv" -o "$work/battery.csv" --force 2>&1 | tail -n1
  /usr/bin/time -f "series  (150 000 rows):  %e s wall, %U s user" \
    "$batch" --threads 2 "$work/serie.csv" -o "$work/series.csv" --force 2>&1 | tail -n1
done
