#!/usr/bin/env bash
# A battery's correlations typed from the keyboard: "vardolen --batteria"
# without the example set; the norms manager (Alt+M) imports a set of four
# tests from its file dialog, and "Scrivi le correlazioni..." (Alt+Z) opens
# the matrix form on them. Its lower triangle typed with Tab between the
# cells, Continue pressed with Enter: correlations that cannot all hold are
# refused and the form comes back with them; one cell mended, the matrix is
# kept in the set (never in vardolen.txt). Back in the battery, four scores
# and "Calcola": the report's healthy figures are those of the matrix typed,
# as vardolen-batch (the second argument) gives them from the set's file.
source "$(dirname "$0")/session.sh"
batch=$2

start_desktop 1366x768
printf 'test;media;ds;n;deficit_se\r\nMemoria;50.5;10;40;basso\r\nAttenzione;100.5;15;40;basso\r\nVocabolario;20.5;4;40;basso\r\nTempo di lettura;60.5;12;40;alto\r\n' \
    >"$workdir/quattro.csv"
start_program it_IT.UTF-8 --batteria
wait_window "Confirm" >/dev/null        # the example set, offered on first use
keys n                                  # "No"
wait_until "the question closes" window_gone "Confirm"
wait_window "^Batteria di test" >/dev/null
keys alt+m                              # "Gestisci le norme..."
wait_window "Insiemi di norme" >/dev/null
keys alt+i                              # "Importa..."
wait_window "Apri" >/dev/null
keys ctrl+a
type_text "$workdir/quattro.csv"
keys Return
wait_until "the file dialog closes" window_gone "Apri"
wait_window "Insiemi di norme" >/dev/null

keys alt+z                              # "Scrivi le correlazioni..."
wait_window "Matrix Entry - quattro" >/dev/null
# Row by row from the first cell below the diagonal: Memoria and Attenzione
# correlate 0.9 with Vocabolario and -0.9 with each other, which cannot be.
for value in 0.9 0.9 -0.9 0.3 0.2 0.1; do
    type_text "$value"; keys Tab
done
keys Return                             # "Continue"
wait_window "Warning" >/dev/null
keys Return                             # "OK"
wait_until "the warning closes" window_gone "Warning"
wait_window "Matrix Entry - quattro" >/dev/null
keys Tab Tab                            # to Vocabolario - Attenzione
type_text "0.8"
keys Tab Tab Tab Tab Return             # past the last row to "Continue"
wait_until "the form closes" window_gone "Matrix Entry"
wait_window "^Vardolen$" >/dev/null    # "Correlazioni salvate nell'insieme."
keys Return
wait_until "the message closes" window_gone "^Vardolen$"
wait_window "Insiemi di norme" >/dev/null
keys alt+c                              # "Chiudi"
wait_until "the manager closes" window_gone "Insiemi di norme"
wait_window "^Batteria di test" >/dev/null

keys alt+c                              # "Codice del paziente"
type_text "P-4"
keys Tab Tab Tab                        # past the date and the note to the first score
for score in 30 70 19 62; do
    type_text "$score"; keys Tab
done
keys Return                             # "Calcola"
wait_window "Visualizzatore dei risultati" >/dev/null
keys shift+Tab shift+Tab Return         # back from "Ritorna" to "Salva l'Output"
wait_window "Salva come" >/dev/null
keys ctrl+a
type_text "$workdir/batteria.txt"
keys Return
wait_until "the report is saved" test -s "$workdir/batteria.txt"
end_program

[ -e "$workdir/vardolen.txt" ] && fail "the worksheet's data file was written"
set_folder=$(dirname "$(grep -l "nome=quattro" "$workdir"/norme/*/insieme.txt)")
[ -n "$set_folder" ] || fail "no set named quattro"
matrix="$set_folder/correlazioni-1.csv"
[ -f "$matrix" ] || fail "the set holds no correlations"
expect_equal "the matrix kept" "$(tr -d '\r' <"$matrix")" \
";Memoria;Attenzione;Vocabolario;Tempo di lettura
Memoria;1;;;
Attenzione;0.9;1;;
Vocabolario;0.9;0.8;1;
Tempo di lettura;0.3;0.2;0.1;1"

iconv -f WINDOWS-1252 -t UTF-8 "$workdir/batteria.txt" | tr -d '\r' >"$workdir/report.txt"
for line in " Paziente: P-4" " Deficit: 2 su 4 test calcolati" "date le correlazioni tra i" "<- il paziente"; do
    expect_contains "report" "$workdir/report.txt" "$line"
done
# The patient's count and its percentage in the report, against the batch's
# figure for the same norms and the set's matrix.
shown=$(sed -n 's/^ *2 *\([0-9,]*\)% *<- il paziente$/\1/p' "$workdir/report.txt" | tr , .)
[ -n "$shown" ] || fail "the report has no percentage for the patient's two deficits"
printf 'id;Memoria;Attenzione;Vocabolario;Tempo di lettura\r\nP-4;30;70;19;62\r\n' >"$workdir/pazienti.csv"
"$batch" --norms "$workdir/quattro.csv" --correlations "$matrix" --report-digits -o "$workdir/batch.csv" \
    "$workdir/pazienti.csv" || fail "vardolen-batch refused the set's matrix"
column=$(head -1 "$workdir/batch.csv" | tr ';' '\n' | grep -nx 'percent_healthy_at_least' | cut -d: -f1)
[ -n "$column" ] || fail "the batch gives no percent_healthy_at_least"
expected=$(grep ';profilo;' "$workdir/batch.csv" | cut -d';' -f"$column" | tr , .)
expect_equal "the healthy with at least two deficits" "$shown" "$expected"
echo "battery matrix: passed"
