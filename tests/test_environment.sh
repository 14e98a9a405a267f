# Sourced by the tests that run the program on an X server from a folder of
# its own. Nothing here depends on where the clone lives or on $HOME.
#
#   scratch_folder NAME FALLBACK  a new, empty folder from which programs may
#                                 be run: under $TMPDIR (or /tmp), or, where
#                                 that is mounted noexec, under FALLBACK
#   nobody_may_run FOLDER         true if the user nobody may run a program
#                                 kept in FOLDER (which must be world-readable)
#   start_xvfb FOLDER [SIZE]      an X server on a free display (a screen of
#                                 SIZE, 1024x768 unless given), any local user
#                                 allowed; exports DISPLAY, sets xvfb_pid

scratch_folder() {
    local name=$1 fallback=$2 parent folder
    for parent in "${TMPDIR:-/tmp}" "$fallback"; do
        folder=$(mktemp -d "$parent/vardolen-$name-XXXXXX") || continue
        if cp /bin/true "$folder/probe" 2>/dev/null && "$folder/probe" 2>/dev/null; then
            rm -f "$folder/probe"
            echo "$folder"
            return 0
        fi
        rm -rf "$folder"
    done
    echo "no folder to run programs from: neither ${TMPDIR:-/tmp} nor $fallback allows it" >&2
    return 1
}

nobody_may_run() {
    cp /bin/true "$1/probe" && chmod 755 "$1/probe" || return 1
    local status=0
    setpriv --reuid=nobody --regid=nogroup --clear-groups env "$1/probe" 2>/dev/null || status=1
    rm -f "$1/probe"
    return "$status"
}

# xvfb-run is not used: it passes its authority file's path unquoted, which
# breaks on a $TMPDIR with a space.
start_xvfb() {
    local number=$1/display size=${2:-1024x768}
    # Xvfb picks a free display and writes its number on the descriptor given.
    Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp -ac 5>"$number" >/dev/null 2>&1 &
    xvfb_pid=$!
    # Generous: a loaded machine may take many seconds to start it.
    for _ in $(seq 1 600); do [ -s "$number" ] && break; sleep 0.1; done
    [ -s "$number" ] || return 1
    DISPLAY=":$(head -n1 "$number")"
    export DISPLAY
    rm -f "$number"
}
