# Sourced by the scenarios: a real X server (Xvfb) with a real window manager
# (openbox), the program started from a folder of its own, and input typed
# through the X server with xdotool, as a user's keyboard and mouse give it.
#
#   start_desktop [SIZE]          Xvfb (a screen of SIZE, 1024x768 unless given)
#                                 and openbox, torn down on exit
#   start_program LOCALE [ARG...] a copy of the program in $workdir, started
#   end_program                   ends the program started and waits for its end
#   start_program_as_user LOCALE [HOME...]
#                                 the same as the unprivileged user nobody, with
#                                 a home of its own ($userhome), or the env
#                                 arguments HOME... in its place; skipped (status
#                                 77) where that cannot be done: not root, or no
#                                 folder from which nobody may run a program
#   wait_window NAME [SECONDS]    id of a visible window of the program named NAME
#   wait_windows NAME COUNT       until the program shows COUNT windows named NAME
#   wait_until WHAT COMMAND...    until COMMAND succeeds (window_gone NAME, ...)
#   keys KEY...                   key presses (xdotool names: Tab, Return, shift+Tab)
#   click_at WINDOW X Y           a left click at X, Y inside WINDOW
#   type_text TEXT                characters typed one by one
#   expect_equal WHAT ACTUAL EXPECTED, fail MESSAGE

set -euo pipefail
source "$(dirname "$0")/../test_environment.sh"

program=$1
scenario=$(basename "$0" .sh)
# The program keeps its data file beside itself: each scenario runs a copy in
# a folder of its own, under $TMPDIR, or beside the program where $TMPDIR is
# mounted noexec.
workdir=$(scratch_folder "$scenario" "$(dirname "$program")")
program_pid=""
desktop_pids=()

skip() {
    echo "SKIPPED [$scenario]: $*"
    exit 77
}

fail() {
    echo "FAIL [$scenario]: $*" >&2
    for log in "$workdir/program.log" "${userhome:-/nonexistent}/program.log"; do
        [ -s "$log" ] && { echo "the program said:" >&2; tail -20 "$log" >&2; }
    done
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
        import -display "$DISPLAY" -window root "$workdir.png" 2>/dev/null &&
            echo "the screen at the failure: $workdir.png" >&2
    fi
    exit 1
}

# Ends what the scenario started. A process already gone is no failure: the
# scenario's own status is kept.
cleanup() {
    local status=$?
    set +e
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    for pid in "${desktop_pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$workdir" "${userhome:-}"
    exit "$status"
}
trap cleanup EXIT

start_desktop() {
    # Any local user may connect: the program may run as another user.
    start_xvfb "$workdir" "${1:-1024x768}" || { desktop_pids+=("$xvfb_pid"); fail "Xvfb did not start"; }
    desktop_pids+=("$xvfb_pid")
    # openbox announces itself on the root window once it manages windows;
    # one that has not within 20 seconds is started again.
    local attempt
    for attempt in 1 2 3; do
        openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
        desktop_pids+=($!)
        for _ in $(seq 1 200); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
            sleep 0.1
        done
        echo "openbox on $DISPLAY not up after 20 s (attempt $attempt): $(tail -3 "$workdir/openbox.log")" >&2
        kill "${desktop_pids[-1]}" 2>/dev/null || true
    done
    fail "openbox did not start"
}

# The copy of the program in $workdir, put in place by a rename: a copy
# written over the last one fails while that one still runs ("text file
# busy"), as it may for a moment after its end (a sanitizer's helper keeps
# it mapped); the rename never opens it.
install_program() {
    cp "$program" "$workdir/vardolen.new"
    mv -f "$workdir/vardolen.new" "$workdir/vardolen"
}

start_program() {
    install_program
    LC_ALL=$1 QT_QPA_PLATFORM=xcb "$workdir/vardolen" "${@:2}" >"$workdir/program.log" 2>&1 &
    program_pid=$!
}

# The program's folder belongs to root and is not writable by nobody, as an
# installed program's is not by its users. Everything nobody needs is in that
# folder or in the home made for it: the clone itself may be private.
start_program_as_user() {
    [ "$(id -u)" -eq 0 ] || skip "running the program as the user nobody needs root"
    chmod 755 "$workdir"
    nobody_may_run "$workdir" || skip "the user nobody may not run programs from $workdir"
    install_program
    # A sanitizer build reads its leak suppressions at exit, as nobody too.
    cp "$(dirname "$0")/../lsan.supp" "$workdir/lsan.supp"
    chmod 644 "$workdir/lsan.supp"
    if [ -z "${userhome:-}" ]; then
        userhome=$(mktemp -d "$workdir-home-XXXXXX")
        chown nobody "$userhome"
    fi
    local home=(-u XDG_DATA_HOME HOME="$userhome")
    [ $# -gt 1 ] && home=("${@:2}")
    # exec: the program keeps the process id that the window searches use.
    (cd "$userhome" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env "${home[@]}" XDG_RUNTIME_DIR="$userhome" \
        LSAN_OPTIONS="suppressions='$workdir/lsan.supp'" \
        LC_ALL=$1 QT_QPA_PLATFORM=xcb "$workdir/vardolen" >"$userhome/program.log" 2>&1) &
    program_pid=$!
}

# The id of the program's visible window whose title contains NAME.
wait_window() {
    local name=$1 seconds=${2:-60} id
    for _ in $(seq 1 $((seconds * 10))); do
        id=$(xdotool search --all --onlyvisible --pid "$program_pid" --name "$name" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then
            # The window manager gives it the focus; wait until it has it
            # (a loaded machine may take seconds).
            for _ in $(seq 1 300); do
                [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$id" ] && break
                sleep 0.1
            done
            sleep 0.2
            echo "$id"
            return 0
        fi
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting for \"$name\""
        sleep 0.1
    done
    fail "no window \"$name\" after $seconds s"
}

# Waits until the program shows COUNT windows whose title contains NAME.
wait_windows() {
    local name=$1 count=$2
    for _ in $(seq 1 600); do
        [ "$(xdotool search --all --onlyvisible --pid "$program_pid" --name "$name" 2>/dev/null | wc -l)" -eq "$count" ] &&
            { sleep 0.3; return 0; }
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting for $count \"$name\""
        sleep 0.1
    done
    fail "not $count windows \"$name\" after 60 s"
}

# True while the program shows a window whose title contains NAME.
window_shown() {
    xdotool search --all --onlyvisible --pid "$program_pid" --name "$1" >/dev/null 2>&1
}
window_gone() { ! window_shown "$1"; }

# Waits until COMMAND... succeeds; fails, saying WHAT did not happen, after
# 60 s, which only a machine that has stopped needs.
wait_until() {
    local what=$1
    shift
    for _ in $(seq 1 600); do
        "$@" && return 0
        sleep 0.1
    done
    fail "$what: not after 60 s"
}

keys() {
    local key
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.15
    done
}

click_at() {
    xdotool mousemove --window "$1" "$2" "$3"
    sleep 0.1
    xdotool click 1
    # Far apart, so that two clicks never make a double click.
    sleep 0.6
}

# Places in $worksheet, below its menu bar: the right end of field k, the
# middle of "Calcola". The menu bar takes what the client area has beyond the
# form's 573 pixels (where the screen holds the window and nothing scrolls).
menu_height() { echo $(($(xwininfo -id "$1" | sed -n 's/^ *Height: *//p') - 573)); }
field_end_x=670
field_y() { echo $(($(menu_height "$worksheet") + 179 + 40 * ($1 - 1))); }
calcola_x=110
calcola_y() { echo $(($(menu_height "$worksheet") + 524)); }

type_text() {
    xdotool type --delay 80 -- "$1"
    sleep 0.2
}

# Ends the program and waits until it has ended.
end_program() {
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    for _ in $(seq 1 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$program_pid" 2>/dev/null && fail "the program did not end"
    program_pid=""
}

# Waits for the program to end by itself and checks its status.
wait_program_end() {
    for _ in $(seq 1 600); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$program_pid" 2>/dev/null && fail "the program is still running"
    local status=0
    wait "$program_pid" || status=$?
    program_pid=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$workdir/program.log")"
}

expect_equal() {
    [ "$2" = "$3" ] || fail "$1: got \"$2\", expected \"$3\""
}

# The window's frame (title bar and borders included) as "x y width height".
# The client's place comes from xwininfo: xdotool's counts the frame's offset
# twice under a reparenting window manager.
frame_geometry() {
    local extents info x y width height
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$extents" ] || extents=0,0,0,0
    IFS=, read -r left right top bottom <<<"$extents"
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/^ *Width: *//p' <<<"$info")
    height=$(sed -n 's/^ *Height: *//p' <<<"$info")
    echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

# Fails unless the window's frame begins on the screen (its title bar and
# menu bar can be reached); with a third argument, unless it lies wholly on
# a screen of that size.
expect_reachable() {
    local what=$1 geometry x y width height
    geometry=$(frame_geometry "$2")
    read -r x y width height <<<"$geometry"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] || fail "$what: its frame begins at $x, $y, off the screen"
    if [ -n "${3:-}" ]; then
        local screen_width=${3%x*} screen_height=${3#*x}
        [ $((x + width)) -le "$screen_width" ] && [ $((y + height)) -le "$screen_height" ] ||
            fail "$what: its frame ($geometry) passes the screen's $3"
    fi
}

expect_contains() {
    grep -qF -- "$3" "$2" || fail "$1: \"$3\" not found in $2"
}
