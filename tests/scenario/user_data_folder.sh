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
wait_until "\"Cancella Dati\" deletes the data file" test ! -e "$data"

# A home nobody may not write, and no home at all: the user's data folder
# cannot be made; the box says so and the report follows.
readonly_home="$userhome/sola-lettura"
mkdir "$readonly_home"                # root's: nobody may not write it
for home in "HOME=$readonly_home" "-u HOME"; do
    # shellcheck disable=SC2086 # the env arguments, split on purpose
    start_program_as_user C.UTF-8 -u XDG_DATA_HOME $home
    wait_window "VARDOLEN.EXE" >/dev/null
    type_text "50"; keys Tab
    type_text "10"; keys Tab
    type_text "10"; keys Tab
    type_text "65"; keys Tab Return
    wait_window "^Vardolen$" >/dev/null   # the error box
    keys Return
    wait_window "Visualizzatore dei risultati" >/dev/null
    keys Tab Return                       # "Esci"
    wait_window "Confirm" >/dev/null
    keys Return
    wait_program_end
    [ -z "$(ls -A "$readonly_home")" ] || fail "something was written in the read-only home"
done
echo "user data folder: passed"
