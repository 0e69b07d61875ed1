# Shared by the real-window tests: a private X display with a light window
# manager, the game started in it, and clean-up on every exit.
set -euo pipefail

WT_PIDS=()
WT_TMP=$(mktemp -d /tmp/blastpit-window-XXXXXX)

# The last started goes first, so that no game outlives its display.
wt_cleanup() {
    local i pid
    for ((i = ${#WT_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${WT_PIDS[i]}
        kill "$pid" 2>/dev/null || true
        # A game that does not heed the request in time is stopped outright.
        for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$WT_TMP"
}
trap wt_cleanup EXIT
[ -n "${WT_KEEP:-}" ] && trap - EXIT

wt_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wt_start_display WIDTHxHEIGHT [wm]: starts Xvfb (and openbox when asked).
wt_start_display() {
    local size=$1 wm=${2:-}
    exec 3>"$WT_TMP/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset >"$WT_TMP/xvfb.log" 2>&1 &
    WT_PIDS+=($!)
    local i
    for i in $(seq 100); do
        [ -s "$WT_TMP/display" ] && break
        sleep 0.05
    done
    exec 3>&-
    [ -s "$WT_TMP/display" ] || wt_fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$WT_TMP/display")"
    unset WAYLAND_DISPLAY
    if [ "$wm" = wm ]; then
        openbox --sm-disable >"$WT_TMP/openbox.log" 2>&1 &
        WT_PIDS+=($!)
        sleep 0.5
    fi
}

# wt_start_game EXE DIR [OPTION...]: runs the game in DIR with silent audio;
# sets WT_GAME.
wt_start_game() {
    local exe=$1 dir=$2
    shift 2
    export SDL_AUDIODRIVER=dummy
    export XDG_RUNTIME_DIR="$WT_TMP/runtime"
    mkdir -p "$XDG_RUNTIME_DIR"
    (cd "$dir" && exec "$exe" "$@") >"$WT_TMP/game.log" 2>&1 &
    WT_GAME=$!
    WT_PIDS+=($WT_GAME)
}

# wt_find_window NAME [seconds]: prints the id of the visible window NAME.
wt_find_window() {
    local name=$1 seconds=${2:-20} id i
    for i in $(seq $((seconds * 10))); do
        id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# wt_find_game [seconds]: prints the id of the visible game window, found by
# its class and checked by its title (a name search can miss SDL's UTF-8
# title).
wt_find_game() {
    local seconds=${1:-20} id i
    for i in $(seq $((seconds * 10))); do
        for id in $(xdotool search --onlyvisible --classname '^blastpit$' 2>/dev/null || true); do
            if xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q '= "BLASTPIT"$'; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

# wt_focus ID: gives the window the keyboard (without a window manager a
# window takes it only after a click inside it).
wt_focus() {
    xdotool mousemove --window "$1" 4 4 click 1 >/dev/null 2>&1 || true
    xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true
    sleep 0.2
}

# wt_wait_exit SECONDS: waits for the game and sets WT_EXIT to its exit code
# ("timeout" if it is still running). Not for use in $(...): only this
# shell can wait for its own child.
wt_wait_exit() {
    local seconds=$1 i
    WT_EXIT=timeout
    for i in $(seq $((seconds * 10))); do
        if ! kill -0 "$WT_GAME" 2>/dev/null; then
            WT_EXIT=0
            wait "$WT_GAME" || WT_EXIT=$?
            return 0
        fi
        sleep 0.1
    done
}

# wt_shows_frame EXPECTED.png [seconds]: true once the visible game window
# shows exactly that picture (its first frames may still be on the way).
# Leaves the last capture in $WT_TMP/shown.png and the count of differing
# pixels in WT_DIFFERING.
wt_shows_frame() {
    local expected=$1 seconds=${2:-5} i id
    WT_DIFFERING=unknown
    for i in $(seq $((seconds * 4))); do
        id=$(wt_find_game 1) || { sleep 0.25; continue; }
        if import -window "$id" "$WT_TMP/shown.png" 2>/dev/null; then
            WT_DIFFERING=$(compare -metric AE "$WT_TMP/shown.png" "$expected" null: 2>&1 || true)
            [ "$WT_DIFFERING" = 0 ] && return 0
        fi
        sleep 0.25
    done
    return 1
}
