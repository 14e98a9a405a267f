#!/usr/bin/env bash
# The worksheet minimised while a value is being corrected and restored from
# the window manager: the focus and the caret stay where the user left them.
source "$(dirname "$0")/session.sh"

start_desktop
printf '50 10 10' >"$workdir/vardolen.txt"
start_program C.UTF-8
worksheet=$(wait_window "VARDOLEN.EXE")

type_text "65"                       # the focus starts on the score
click_at "$worksheet" "$field_end_x" "$(field_y 3)"   # the size, caret after "10"
xdotool windowminimize --sync "$worksheet"
sleep 0.3
xdotool windowactivate --sync "$worksheet" 2>/dev/null
wait_window "VARDOLEN.EXE" >/dev/null
type_text "0"                        # the size becomes 100

click_at "$worksheet" "$calcola_x" "$(calcola_y)"
wait_window "Visualizzatore dei risultati" >/dev/null
expect_equal "data file" "$(cat "$workdir/vardolen.txt")" "50 10 100 65     "
echo "minimise and restore: passed"
