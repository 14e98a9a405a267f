#!/usr/bin/env bash
# A 1366 x 768 screen at a scale factor of 1, 1.25 (also as a font DPI of
# 120) and 1.5: every window's frame (the comparison's worksheet's too) lies
# on the screen, the menus open from the keyboard, the picture window fits
# the screen whole, and the window tests of the screen (gui_tests, given as
# the second argument) find every button, field and check box in view once it
# has the focus and the panels drawn whole.
source "$(dirname "$0")/session.sh"
gui_tests=$2

start_desktop 1366x768
printf '50 10 20' >"$workdir/vardolen.txt"
for setting in QT_SCALE_FACTOR=1 QT_FONT_DPI=120 QT_SCALE_FACTOR=1.25 QT_SCALE_FACTOR=1.5; do
    export "${setting?}"
    start_program C.UTF-8
    worksheet=$(wait_window "VARDOLEN.EXE")
    expect_reachable "the worksheet ($setting)" "$worksheet" 1366x768
    keys alt+a d                       # "Analisi", "Due test (dissociazione)"
    pair=$(wait_window "Confronto tra due test")
    expect_reachable "the comparison's worksheet ($setting)" "$pair" 1366x768
    keys alt+a u                       # back to the single test, its score focused
    wait_window "VARDOLEN.EXE" >/dev/null
    type_text "65"; keys Tab Return
    results=$(wait_window "Visualizzatore dei risultati")
    expect_reachable "the results window ($setting)" "$results" 1366x768
    keys alt+g m                       # "Grafico", "Mostra grafico dell'ultimo soggetto"
    picture=$(wait_window "Grafico dell'ultimo soggetto")
    expect_reachable "the picture window ($setting)" "$picture" 1366x768
    keys Escape                        # closes the picture
    end_program                        # before the next setting copies it again
    (cd "$workdir" && QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 "$gui_tests" --gtest_filter='OnTheScreen.*' \
        >"$workdir/gui_tests.log" 2>&1) || { tail -40 "$workdir/gui_tests.log" >&2; fail "the window tests of the screen ($setting)"; }
    unset "${setting%%=*}"
done
echo "small screen: passed"
