#!/usr/bin/env bash
# A clinician who never touches the mouse, with an Italian desktop: a comment,
# the control sample and two subjects, the results saved, the program left.
# Tab must move one control at a time, Enter must press the focused button,
# Tab must leave the comment instead of typing into it, and the next score
# must replace the old one.
source "$(dirname "$0")/session.sh"

start_desktop
start_program it_IT.UTF-8
wait_window "VARDOLEN.EXE" >/dev/null

keys shift+Tab                       # from the mean back to the comment
type_text "paziente A"
keys Tab                             # and on to the mean
type_text "50"; keys Tab
type_text "10"; keys Tab
type_text "10"; keys Tab
type_text "65"; keys Tab Return      # Tab reaches "Calcola"; Enter presses it
wait_window "Visualizzatore dei risultati" >/dev/null
keys Return                          # "Ritorna al foglio di lavoro" has the focus
wait_window "VARDOLEN.EXE" >/dev/null
type_text "35"                       # over the selected score
keys Tab Return
wait_window "Visualizzatore dei risultati" >/dev/null

keys shift+Tab shift+Tab Return      # back from "Ritorna" to "Salva l'Output"
wait_window "Salva come" >/dev/null
keys ctrl+a
type_text "$workdir/risultati.txt"
keys Return
wait_until "the save dialog closes" window_gone "Salva come"
wait_window "Visualizzatore dei risultati" >/dev/null

keys Tab Tab Tab Return              # on to "Esci"
wait_window "Confirm" >/dev/null
keys Return                          # "Yes" is the default answer
wait_program_end

expect_equal "data file" "$(cat "$workdir/vardolen.txt")" "50 10 10 35     "
report="$workdir/risultati.txt"
[ -f "$report" ] || fail "the results were not saved"
# Latin-1 on disk, as the results file always is.
iconv -f ISO-8859-1 -t UTF-8 "$report" | tr -d '\r' >"$workdir/report.txt"
expect_contains "comment" "$workdir/report.txt" " Note: paziente A"
expect_contains "first subject" "$workdir/report.txt" " Punteggio del soggetto = 65"
expect_contains "second subject" "$workdir/report.txt" " Punteggio del soggetto = 35"
expect_contains "Italian decimal comma" "$workdir/report.txt" "t = 1,430"
expect_equal "reports" "$(grep -c '^ OUTPUTS:' "$workdir/report.txt")" 2
grep -q $'\t' "$report" && fail "a tab character reached the saved report"
echo "keyboard session: passed"
