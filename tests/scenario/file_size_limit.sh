#!/usr/bin/env bash
# Under a file-size limit (ulimit -f) that every file the program writes
# passes, each save fails as on a full disk: an error box, the program goes
# on (after "Calcola" the report follows), the old file stays whole and no
# temporary file is left beside it. The limit's signal would end the program
# without a word.
source "$(dirname "$0")/session.sh"

# The program under a limit of BYTES on the files it writes. Its output goes
# through a pipe, which the limit does not touch, so that its log stays whole.
start_program_limited() {
    install_program
    LC_ALL=$2 QT_QPA_PLATFORM=xcb prlimit --fsize="$1" "$workdir/vardolen" > >(cat >"$workdir/program.log") 2>&1 &
    program_pid=$!
}

# Fails when anything but FILE... is in the program's folder.
expect_only() {
    local left
    left=$(cd "$workdir" && ls -A | grep -vxF -e vardolen -e program.log -e openbox.log "${@/#/-e}" || true)
    [ -z "$left" ] || fail "left in the program's folder: $left"
}

start_desktop
printf '50 10 20' >"$workdir/vardolen.txt"
printf 'vecchi risultati' >"$workdir/risultati.txt"
# The data file's 16 bytes pass 12.
start_program_limited 12 C.UTF-8
wait_window "VARDOLEN.EXE" >/dev/null
type_text "65"; keys Tab Return      # the score, "Calcola"
wait_window "^Vardolen$" >/dev/null  # the error box: the sample was not stored
keys Return
wait_window "Visualizzatore dei risultati" >/dev/null
expect_equal "data file" "$(cat "$workdir/vardolen.txt")" "50 10 20"
expect_only vardolen.txt risultati.txt

keys shift+Tab shift+Tab Return      # back from "Ritorna" to "Salva l'Output"
wait_window "Salva come" >/dev/null
keys ctrl+a
type_text "$workdir/risultati.txt"
keys Return
wait_windows "Salva come" 2          # "risultati.txt esiste già. Vuoi sostituirlo?"
keys s                               # "Sì"
wait_window "^Vardolen$" >/dev/null  # the results were not saved
keys Return
results=$(wait_window "Visualizzatore dei risultati")
expect_equal "results file" "$(cat "$workdir/risultati.txt")" "vecchi risultati"
expect_only vardolen.txt risultati.txt

keys alt+g m                         # "Grafico", "Mostra grafico dell'ultimo soggetto"
wait_window "Grafico dell'ultimo soggetto" >/dev/null
keys shift+Tab shift+Tab             # from "Chiudi" back to "Salva...", which keeps the focus
for picture in grafico.png grafico.svg grafico.pdf; do
    keys Return
    wait_window "Salva come" >/dev/null
    keys ctrl+a
    type_text "$workdir/$picture"
    keys Return
    wait_window "^Vardolen$" >/dev/null
    keys Return
    wait_window "Grafico dell'ultimo soggetto" >/dev/null
    expect_only vardolen.txt risultati.txt
done
keys Escape                          # the picture closes
wait_window "Visualizzatore dei risultati" >/dev/null

# Without the limit the same program saves as always.
end_program
start_program C.UTF-8
wait_window "VARDOLEN.EXE" >/dev/null
type_text "65"; keys Tab Return
wait_window "Visualizzatore dei risultati" >/dev/null
expect_equal "data file without the limit" "$(cat "$workdir/vardolen.txt")" "50 10 20 65     "
echo "file size limit: passed"
