#!/usr/bin/env bash
# Two tests, one patient, from the keyboard: the menu "Analisi" (Alt+A) opens
# the comparison of two tests in place of the single test's worksheet; a
# comment, the control sample and the subject's two scores typed with Tab
# between them, "Deficit se alto" ticked with Space for the first test (a
# time), "Calcola"; the report saved and read, the picture opened and saved;
# the results window closed back to the comparison, the menu back to the
# single test, and the program left; then "vardolen --coppia", the desktop
# entry's action, opens on the comparison.
source "$(dirname "$0")/session.sh"

start_desktop
start_program it_IT.UTF-8
wait_window "VARDOLEN.EXE" >/dev/null

keys alt+a d                         # "Analisi", "Due test (dissociazione)"
wait_window "Confronto tra due test" >/dev/null
window_shown "VARDOLEN.EXE" && fail "the single test's worksheet is still shown beside the comparison"
keys shift+Tab                       # from the sample's size back to the comment
type_text "paziente C"
keys Tab
# n, mean and SD of X (a time: high is the deficit), of Y, r, the two scores.
for value in 20 400 80 50 10 .5 800 49; do
    type_text "$value"; keys Tab
done
keys space                           # "Deficit se alto" of test X
keys Tab Tab Return                  # past Y's box to "Calcola"; Enter presses it
wait_window "Visualizzatore dei risultati" >/dev/null

keys shift+Tab shift+Tab Return      # back from "Ritorna" to "Salva l'Output"
wait_window "Salva come" >/dev/null
keys ctrl+a
type_text "$workdir/coppia.txt"
keys Return
wait_until "the save dialog closes" window_gone "Salva come"
wait_window "Visualizzatore dei risultati" >/dev/null

keys alt+g m                         # "Grafico", "Mostra grafico dell'ultimo soggetto"
wait_window "Grafico dell'ultimo soggetto" >/dev/null
keys shift+Tab shift+Tab Return      # from "Chiudi" back to "Salva..."
wait_window "Salva come" >/dev/null
keys ctrl+a
type_text "$workdir/grafico.svg"
keys Return
wait_until "the picture is saved" test -s "$workdir/grafico.svg"
keys Escape                          # the picture closes
wait_window "Visualizzatore dei risultati" >/dev/null
keys alt+F4                          # the results window's close goes back to the worksheet
wait_window "Confronto tra due test" >/dev/null
keys alt+a u                         # back to "Un test (caso singolo)"
wait_window "VARDOLEN.EXE" >/dev/null
keys Tab Tab Tab Tab Tab Tab Return  # from the mean on to "Esci"
wait_window "Confirm" >/dev/null
keys Return                          # "Yes" is the default answer
wait_program_end

expect_equal "the comparison's data file" "$(cat "$workdir/vardolen-coppia.txt")" "20 400 80 50 10 .5 1 0 "
[ -e "$workdir/vardolen.txt" ] && fail "the single test's data file was written"
[ -f "$workdir/coppia.txt" ] || fail "the results were not saved"
iconv -f WINDOWS-1252 -t UTF-8 "$workdir/coppia.txt" | tr -d '\r' >"$workdir/report.txt"
for line in " Note: paziente C" \
    "Confronto tra due test: la differenza tra i punteggi è anormale?" \
    " Punteggio del soggetto al test X = 800" \
    " Deficit nel test X se il punteggio è alto, nel test Y se è basso" \
    " Test X da solo (deficit se il punteggio è alto): t = 4,880, gradi di libertà = 19" \
    "tra i controlli = 0,000: deficit (sotto 0,05)" \
    " differenza -X - Y: t = -4,557, gradi di libertà = 19" \
    "   t = -2,721, gradi di libertà = 19, probabilità a due code = 0,014" \
    " Esito: dissociazione classica: il test X mostra un deficit, il test Y no"; do
    expect_contains "report" "$workdir/report.txt" "$line"
done
[ -s "$workdir/grafico.svg" ] || fail "the picture was not saved"
for text in "Dissociazione classica" "X (deficit se alto): z = -5,00, deficit (p = 0,000)" \
    "Y: z = -0,10, nessun deficit (p = 0,462)" "Differenza tra i punteggi z (-X - Y): d = -4,90"; do
    expect_contains "picture" "$workdir/grafico.svg" "$text"
done

# The desktop menu's entry for the comparison: the program opens on it, with
# the control sample and the directions just stored.
"$program" --help | grep -q -- "--coppia" || fail "--help does not list --coppia"
start_program C.UTF-8 --coppia
pair=$(wait_window "Confronto tra due test")
window_shown "VARDOLEN.EXE" && fail "--coppia opened the single test's worksheet too"
keys alt+a u
wait_window "VARDOLEN.EXE" >/dev/null
end_program
echo "pair session: passed"
