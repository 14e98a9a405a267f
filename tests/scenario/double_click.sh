#!/usr/bin/env bash
# "Calcola" double-clicked: the results window appears under the pointer, and
# the second click must neither press the button that lies there ("Salva
# l'Output", which would open the save dialog) nor give it the focus.
source "$(dirname "$0")/session.sh"

start_desktop
printf '50 10 10' >"$workdir/vardolen.txt"
start_program C.UTF-8
worksheet=$(wait_window "VARDOLEN.EXE")
type_text "65"

xdotool mousemove --window "$worksheet" "$calcola_x" "$(calcola_y)"
sleep 0.3
xdotool click --repeat 2 --delay 120 1
wait_window "Visualizzatore dei risultati" >/dev/null
sleep 1
window_shown "Salva come" && fail "the second click opened the save dialog"
expect_equal "data file" "$(cat "$workdir/vardolen.txt")" "50 10 10 65     "
# Nor did it move the focus there: Enter goes back to the worksheet, as after
# a single click.
keys Return
wait_window "VARDOLEN.EXE" >/dev/null
sleep 0.5
window_shown "Salva come" && fail "Enter after the double click opened the save dialog"

# Once the window has settled, a click works as always.
keys Tab Return                      # "Calcola" again, from the score
results=$(wait_window "Visualizzatore dei risultati")
sleep 1
xdotool mousemove --window "$results" 108 $((488 + 18 + 25))
xdotool click 1
wait_window "Salva come" >/dev/null
echo "double click: passed"
