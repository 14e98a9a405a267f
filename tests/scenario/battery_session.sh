#!/usr/bin/env bash
# A battery from the keyboard: "vardolen --batteria", the desktop entry's
# action, opens the window "Batteria"; on first use the example set is
# offered and taken; the patient's code typed, then three scores with Tab
# between them, "Calcola" pressed with Enter; the report saved and read, the
# profile picture opened from the results window's menu and saved; back in
# the battery, the sitting saved. Then the menu "Analisi" of the worksheet
# opens the battery again.
source "$(dirname "$0")/session.sh"

start_desktop 1366x768
start_program it_IT.UTF-8 --batteria
wait_window "Confirm" >/dev/null      # the example set, offered on first use
keys Return                           # "Yes"
for _ in $(seq 1 50); do window_shown "Confirm" || break; sleep 0.1; done
wait_window "^Batteria di test" >/dev/null
keys shift+Tab shift+Tab shift+Tab   # from the first score back past the note and the date to the code
type_text "P-017"
keys Tab Tab Tab                      # past the date and the note to the first score
for score in 4 2 9; do
    type_text "$score"; keys Tab
done
for _ in $(seq 1 9); do keys Tab; done   # past the nine scores not given to "Calcola"
keys Return
wait_window "Visualizzatore dei risultati" >/dev/null
window_shown "^Batteria di test" && fail "the battery is still shown beside the results"

keys shift+Tab shift+Tab Return       # back from "Ritorna" to "Salva l'Output"
wait_window "Salva come" >/dev/null
keys ctrl+a
type_text "$workdir/batteria.txt"
keys Return
for _ in $(seq 1 50); do window_shown "Salva come" || break; sleep 0.1; done
wait_window "Visualizzatore dei risultati" >/dev/null

keys alt+g m                          # "Grafico", "Mostra grafico dell'ultimo soggetto"
wait_window "Profilo della batteria" >/dev/null
keys shift+Tab shift+Tab Return       # from "Chiudi" back to "Salva..."
wait_window "Salva come" >/dev/null
keys ctrl+a
type_text "$workdir/profilo.svg"
keys Return
for _ in $(seq 1 50); do [ -s "$workdir/profilo.svg" ] && break; sleep 0.1; done
keys Escape                           # the picture closes
wait_window "Visualizzatore dei risultati" >/dev/null
keys alt+F4                           # the results window goes back to the battery
wait_window "^Batteria di test" >/dev/null
keys alt+v                            # "Salva la seduta..."
wait_window "Salva come" >/dev/null
keys ctrl+a
type_text "$workdir/P-017.seduta"
keys Return
for _ in $(seq 1 50); do [ -s "$workdir/P-017.seduta" ] && break; sleep 0.1; done
keys alt+h                            # "Chiudi": the single test's worksheet
wait_window "VARDOLEN.EXE" >/dev/null
window_shown "^Batteria di test" && fail "the battery is still shown beside the worksheet"
keys alt+a b                          # "Analisi", "Batteria di test..."
wait_window "^Batteria di test" >/dev/null
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=""

[ -f "$workdir/batteria.txt" ] || fail "the results were not saved"
iconv -f WINDOWS-1252 -t UTF-8 "$workdir/batteria.txt" | tr -d '\r' >"$workdir/report.txt"
for line in "VARDOLEN.EXE: Batteria di test: i punteggi di un paziente confrontati con le norme" \
    " Paziente: P-017" " Norme: Esempio: numeri inventati, non norme reali, gruppo 8 anni" \
    " Memoria di cifre avanti        4 -1,616 39  0,057  5,70% [1,75; 12,40] -1,64 [-2,11; -1,16] no" \
    " Memoria di cifre indietro      2 -1,877 39  0,034  3,40% [0,78; 8,48]  -1,90 [-2,42; -1,37] sì" \
    " Memoria di prosa               9 -1,080 39  0,143 14,33% [6,91; 24,32] -1,09 [-1,48; -0,70] no" \
    " Deficit: 1 su 3 test calcolati" "date le correlazioni tra i" "    1   " "<- il paziente"; do
    expect_contains "report" "$workdir/report.txt" "$line"
done
[ -s "$workdir/profilo.svg" ] || fail "the profile was not saved"
for text in "Profilo di P-017" "Memoria di cifre indietro" "Deficit: 1 su 3 test calcolati"; do
    expect_contains "profile" "$workdir/profilo.svg" "$text"
done
[ -s "$workdir/P-017.seduta" ] || fail "the sitting was not saved"
iconv -f WINDOWS-1252 -t UTF-8 "$workdir/P-017.seduta" | tr -d '\r' >"$workdir/seduta.txt"
for line in "vardolen-seduta 1" "codice=P-017" "gruppo=8 anni" "fine"; do
    expect_contains "sitting" "$workdir/seduta.txt" "$line"
done
grep -c "^test=" "$workdir/seduta.txt" | grep -qx 3 || fail "the sitting does not hold the three tests given"
"$program" --help | grep -q -- "--batteria" || fail "--help does not list --batteria"
echo "battery session: passed"
