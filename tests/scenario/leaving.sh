#!/usr/bin/env bash
# Leaving through the window manager: the results window's close button goes
# back to the worksheet; the worksheet's asks first while reports would be
# lost, and ends at once when there are none; "Esci" asks once; a window
# destroyed outright ends the program cleanly instead of leaving it running
# with no window.
source "$(dirname "$0")/session.sh"

start_desktop
start_program C.UTF-8
worksheet=$(wait_window "VARDOLEN.EXE")
type_text "50"; keys Tab
type_text "10"; keys Tab
type_text "10"; keys Tab
type_text "65"; keys Tab Return
results=$(wait_window "Visualizzatore dei risultati")

keys alt+F4                          # the results window's close
wait_window "VARDOLEN.EXE" >/dev/null
window_shown "Visualizzatore dei risultati" && fail "the results window is still shown"

keys alt+F4                          # the worksheet's close, with a report
wait_window "Confirm" >/dev/null
keys Escape                          # "No"
wait_window "VARDOLEN.EXE" >/dev/null
kill -0 "$program_pid" 2>/dev/null || fail "the program ended although the answer was No"
keys alt+F4
wait_window "Confirm" >/dev/null
keys Return                          # "Yes"
wait_program_end

# No report: the close ends the program at once, as always.
start_program C.UTF-8
wait_window "VARDOLEN.EXE" >/dev/null
keys alt+F4
wait_program_end

# "Esci" on the worksheet while there are reports: one question, and "Yes"
# ends the program (Qt's closing of the windows on the way out asks nothing).
start_program C.UTF-8
wait_window "VARDOLEN.EXE" >/dev/null
type_text "35"; keys Tab Return
wait_window "Visualizzatore dei risultati" >/dev/null
keys Return                          # "Ritorna al foglio di lavoro"
wait_window "VARDOLEN.EXE" >/dev/null
keys Tab Tab Tab Return              # from the score on to "Esci"
wait_window "Confirm" >/dev/null
keys Return                          # "Yes"
wait_program_end

# A window destroyed by another client.
start_program C.UTF-8
wait_window "VARDOLEN.EXE" >/dev/null
type_text "35"; keys Tab Return
results=$(wait_window "Visualizzatore dei risultati")
xdotool windowclose "$results"
wait_program_end
echo "leaving: passed"
