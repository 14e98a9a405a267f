#!/usr/bin/env bash
# A refused key in the middle of a value, its warning answered with Enter,
# then another program's window in front and the worksheet clicked back: the
# value typed so far and the caret must survive both.
source "$(dirname "$0")/session.sh"

start_desktop
start_program C.UTF-8
worksheet=$(wait_window "VARDOLEN.EXE")

type_text "12"
keys comma                           # the Italian decimal separator is refused
wait_window "Warning" >/dev/null
keys Return
wait_window "VARDOLEN.EXE" >/dev/null
type_text ".5"                       # goes on after "12"

xmessage -name other "un altro programma" 2>/dev/null &
other=$!
active_is() { [ -n "$1" ] && [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$1" ]; }
other_active() { active_is "$(xdotool search --onlyvisible --name "^other$" 2>/dev/null | head -n1 || true)"; }
wait_until "the other program has the focus" other_active
xdotool windowactivate --sync "$worksheet" 2>/dev/null
wait_until "the worksheet has the focus again" active_is "$worksheet"
kill "$other"
type_text "1"                        # after "12.5", not over it

# The rest with the mouse, so that only the caret is under test here.
click_at "$worksheet" "$field_end_x" "$(field_y 2)"; type_text "10"
click_at "$worksheet" "$field_end_x" "$(field_y 3)"; type_text "20"
click_at "$worksheet" "$field_end_x" "$(field_y 4)"; type_text "65"
click_at "$worksheet" "$calcola_x" "$(calcola_y)"
wait_window "Visualizzatore dei risultati" >/dev/null
expect_equal "data file" "$(cat "$workdir/vardolen.txt")" "12.51 10 20 65     "
echo "refused key: passed"
