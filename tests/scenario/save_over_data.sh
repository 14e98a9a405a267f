#!/usr/bin/env bash
# The results offered the program's own data file as their name, as a save
# dialog opened in the program's folder invites: after the toolkit's own
# "replace it?" the save is refused with a warning naming the file, the
# dialog comes back, and the control sample is untouched. Then "Cancella i
# Risultati" takes the picture with the reports: "Grafico" no longer opens it.
source "$(dirname "$0")/session.sh"

start_desktop
start_program it_IT.UTF-8
wait_window "VARDOLEN.EXE" >/dev/null
type_text "50"; keys Tab
type_text "10"; keys Tab
type_text "20"; keys Tab
type_text "65"; keys Tab Return
wait_window "Visualizzatore dei risultati" >/dev/null
sample=$(cat "$workdir/vardolen.txt")
expect_equal "data file" "$sample" "50 10 20 65     "

keys shift+Tab shift+Tab Return      # back from "Ritorna" to "Salva l'Output"
wait_window "Salva come" >/dev/null
keys ctrl+a
type_text "$workdir/vardolen.txt"
keys Return
wait_windows "Salva come" 2          # "vardolen.txt esiste già. Vuoi sostituirlo?"
keys s                               # "Sì"
wait_window "Warning" >/dev/null     # the data file is not the results' to replace
keys Return
wait_window "Salva come" >/dev/null  # offered again
keys Escape
wait_windows "Salva come" 0
expect_equal "data file after the refused save" "$(cat "$workdir/vardolen.txt")" "$sample"

# "Cancella i Risultati": the picture goes with the reports.
results=$(wait_window "Visualizzatore dei risultati")
keys Tab Return                      # from "Salva l'Output" on to "Cancella i Risultati"
keys alt+g m                         # "Grafico", "Mostra grafico dell'ultimo soggetto"
# A click on the reports closes the menu, which offers nothing; a picture
# opened over the window would take the click instead, and the close below.
click_at "$results" 400 300
keys alt+F4                          # the results window's close: back to the worksheet
wait_window "VARDOLEN.EXE" >/dev/null
window_shown "Grafico dell'ultimo soggetto" && fail "the picture of the cleared subject was shown"
window_shown "Visualizzatore dei risultati" && fail "the results window is still shown"
expect_equal "data file at the end" "$(cat "$workdir/vardolen.txt")" "$sample"
echo "save over data: passed"
