#!/usr/bin/env bash
# A 1366 x 768 screen with a large font DPI, then with a scale factor of 1.5:
# every window's title bar and menu bar stay on the screen, the menus open
# from the keyboard, and the picture window fits the screen whole.
source "$(dirname "$0")/session.sh"

start_desktop 1366x768
printf '50 10 20' >"$workdir/vardolen.txt"
for setting in QT_FONT_DPI=120 QT_SCALE_FACTOR=1.5; do
    export "${setting?}"
    start_program C.UTF-8
    worksheet=$(wait_window "VARDOLEN.EXE")
    expect_reachable "the worksheet ($setting)" "$worksheet"
    type_text "65"; keys Tab Return
    results=$(wait_window "Visualizzatore dei risultati")
    expect_reachable "the results window ($setting)" "$results"
    keys alt+g m                       # "Grafico", "Mostra grafico dell'ultimo soggetto"
    picture=$(wait_window "Grafico dell'ultimo soggetto")
    expect_reachable "the picture window ($setting)" "$picture" 1366x768
    keys Escape                        # closes the picture
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    unset "${setting%%=*}"
done
echo "small screen: passed"
