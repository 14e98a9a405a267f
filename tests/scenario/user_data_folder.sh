#!/usr/bin/env bash
# A user who may not write the program's folder, as with an installed
# program: the control sample goes to the user's data folder, comes back at
# the next start, and "Cancella Dati" deletes it there.
source "$(dirname "$0")/session.sh"

start_desktop
start_program_as_user C.UTF-8
wait_window "VARDOLEN.EXE" >/dev/null
type_text "50"; keys Tab
type_text "10"; keys Tab
type_text "10"; keys Tab
type_text "65"; keys Tab Return
wait_window "Visualizzatore dei risultati" >/dev/null
data="$userhome/.local/share/Vardolen/vardolen.txt"
expect_equal "data file" "$(cat "$data" 2>/dev/null)" "50 10 10 65     "
[ -e "$workdir/vardolen.txt" ] && fail "the data file was written into the program's folder"
keys Tab Return                      # "Esci"
wait_window "Confirm" >/dev/null
keys Return
wait_program_end

# The next start has the control sample: only the score is typed.
start_program_as_user C.UTF-8
wait_window "VARDOLEN.EXE" >/dev/null
type_text "35"; keys Tab Return
wait_window "Visualizzatore dei risultati" >/dev/null
expect_equal "data file" "$(cat "$data")" "50 10 10 35     "
keys Return                          # back to the worksheet, on the score
wait_window "VARDOLEN.EXE" >/dev/null
keys Tab Tab space                   # "Cancella Dati"
for _ in $(seq 1 30); do [ -e "$data" ] || break; sleep 0.1; done
[ -e "$data" ] && fail "\"Cancella Dati\" left the data file"
echo "user data folder: passed"
