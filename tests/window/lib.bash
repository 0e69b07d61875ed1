# Shared by the real-window tests: a private X display with a light window
# manager, the game started in it, and clean-up on every exit.
#
# Every wait polls for what it expects up to a deadline, never a fixed time:
# on a loaded machine a window or a picture can take seconds to appear.
set -euo pipefail

WT_PIDS=()
WT_TMP=$(mktemp -d /tmp/blastpit-window-XXXXXX)
WT_DEADLINE=${WT_DEADLINE:-30}

# wt_stop PID: asks the process to end, then forces it after a short grace.
wt_stop() {
    local pid=$1 i
    kill -TERM "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    for i in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# The last started goes first, so that no game outlives its display.
wt_cleanup() {
    local i
    for ((i = ${#WT_PIDS[@]} - 1; i >= 0; i--)); do
        wt_stop "${WT_PIDS[i]}"
    done
    rm -rf "$WT_TMP"
}
trap wt_cleanup EXIT
# WT_KEEP=1 leaves the display, the game and the files for a look.
if [ -n "${WT_KEEP:-}" ]; then
    trap - EXIT
else
    # Killed outright, the script runs no trap: this removes its files.
    (
        trap '' HUP INT TERM
        while kill -0 $$ 2>/dev/null; do sleep 1; done
        rm -rf "$WT_TMP"
    ) </dev/null >/dev/null 2>&1 &
fi

wt_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wt_spawn LOG COMMAND...: starts COMMAND in the background with its output
# in LOG and sets WT_SPAWNED. The kernel kills it when this script ends in
# any way, even by SIGKILL when no trap can run. Call it from this shell
# itself, not from $(...): the child dies with the shell that started it.
wt_spawn() {
    local log=$1
    shift
    if [ -n "${WT_KEEP:-}" ]; then
        "$@" >"$log" 2>&1 &
    else
        setpriv --pdeathsig KILL "$@" >"$log" 2>&1 &
    fi
    WT_SPAWNED=$!
    WT_PIDS+=("$WT_SPAWNED")
}

# wt_until SECONDS COMMAND...: runs COMMAND until it succeeds; returns 1 when
# it has not by the deadline. A poll in $(...) ends with the script.
wt_until() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < end)) && kill -0 $$ 2>/dev/null || return 1
        sleep 0.1
    done
}

_wt_display_written() { [ -s "$WT_TMP/display" ]; }
_wt_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# wt_start_display WIDTHxHEIGHT [wm]: starts Xvfb (and openbox when asked).
wt_start_display() {
    local size=$1 wm=${2:-}
    exec 3>"$WT_TMP/display"
    wt_spawn "$WT_TMP/xvfb.log" Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset
    wt_until "$WT_DEADLINE" _wt_display_written || true
    exec 3>&-
    [ -s "$WT_TMP/display" ] || wt_fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$WT_TMP/display")"
    unset WAYLAND_DISPLAY
    if [ "$wm" = wm ]; then
        wt_spawn "$WT_TMP/openbox.log" openbox --sm-disable
        # A window mapped before the manager runs is never framed.
        wt_until "$WT_DEADLINE" _wt_wm_running || wt_fail "openbox did not start"
    fi
}

# wt_start_game EXE DIR [OPTION...]: runs the game in DIR with silent audio;
# sets WT_GAME. Each start remembers its settings in a folder of its own, as
# on a first run, unless WT_CONFIG names one that the starts share. It speaks
# Japanese, which the tests find its dialog by, unless WT_LANG names another
# of the locales that tests/locales.sh made.
wt_start_game() {
    local exe=$1 dir=$2
    shift 2
    local lang=${WT_LANG:-ja_JP.UTF-8}
    export SDL_AUDIODRIVER=dummy
    export XDG_RUNTIME_DIR="$WT_TMP/runtime"
    # Its replays and settings stay with the test.
    export XDG_DATA_HOME="$WT_TMP/data"
    XDG_CONFIG_HOME=${WT_CONFIG:-$(mktemp -d "$WT_TMP/config-XXXXXX")}
    export XDG_CONFIG_HOME
    mkdir -p "$XDG_RUNTIME_DIR"
    wt_spawn "$WT_TMP/game.log" env -C "$dir" -u LC_ALL -u LC_MESSAGES -u LANGUAGE \
        LOCPATH="${build:-$PWD}/test-locales" LANG="$lang" "$exe" "$@"
    WT_GAME=$WT_SPAWNED
}

_wt_window_named() {
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && echo "$id"
}

# wt_find_window NAME [seconds]: prints the id of the visible window NAME.
wt_find_window() {
    wt_until "${2:-$WT_DEADLINE}" _wt_window_named "$1"
}

_wt_game_window() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^blastpit$' 2>/dev/null || true); do
        if xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q '= "BLASTPIT"$'; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# wt_find_game [seconds]: prints the id of the visible game window, found by
# its class and checked by its title (a name search can miss SDL's UTF-8
# title).
wt_find_game() {
    wt_until "${1:-$WT_DEADLINE}" _wt_game_window
}

# wt_size ID: prints "W H X Y" of a window's client area on the screen
# (xdotool's own geometry counts the frame twice under a window manager).
wt_size() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ *Width:/ {w=$2} /^ *Height:/ {h=$2}
        END {print w, h, x, y}'
}

_wt_sized() {
    read -r WT_W WT_H WT_X WT_Y < <(wt_size "$1")
    [ "$WT_W" = "$2" ] && [ "$WT_H" = "$3" ]
}

# wt_wait_size ID W H: waits until the window's client area is W x H; sets
# WT_W, WT_H, WT_X and WT_Y to what it last saw.
wt_wait_size() {
    wt_until "$WT_DEADLINE" _wt_sized "$@"
}

_wt_picture_shown() {
    local window=$1 shot=$2 expected=$3 compared=$2
    shift 3
    if [ -n "${WT_GAME:-}" ] && ! kill -0 "$WT_GAME" 2>/dev/null; then
        WT_DIFFERING="(the game has ended)"
        return 2
    fi
    import -window "$window" "$shot" 2>/dev/null || { WT_DIFFERING="(no picture)"; return 1; }
    if [ $# -gt 0 ]; then
        compared=$WT_TMP/compared.png
        convert "$shot" "$@" "$compared" || return 1
    fi
    WT_DIFFERING=$(compare -metric AE "$compared" "$expected" null: 2>&1) && [ "$WT_DIFFERING" = 0 ]
}

_wt_picture_or_gone() {
    local status=0
    _wt_picture_shown "$@" || status=$?
    [ $status = 0 ] || [ $status = 2 ]
}

# wt_wait_picture WINDOW SHOT EXPECTED [CONVERT-OPTION...]: takes pictures of
# WINDOW (an id, or root for the whole screen) into SHOT until one, passed
# through the convert options, matches EXPECTED pixel for pixel. Returns 1
# with WT_DIFFERING set to the last count when none did by the deadline, and
# keeps both pictures in the build's window-failures/ for people to look at.
wt_wait_picture() {
    wt_until "$WT_DEADLINE" _wt_picture_or_gone "$@" && [ "$WT_DIFFERING" = 0 ] && return 0
    local kept
    kept="${build:-$PWD}/window-failures/$(basename "$0" .sh)-$(date +%H%M%S)"
    mkdir -p "$(dirname "$kept")"
    cp "$2" "$kept-shown.png" 2>/dev/null || true
    cp "$3" "$kept-expected.png" 2>/dev/null || true
    echo "pictures kept as $kept-*.png; the game's output:" >&2
    tail -n 20 "$WT_TMP/game.log" >&2 2>/dev/null || true
    return 1
}

# wt_shows_frame EXPECTED [seconds]: true once the visible game window shows
# exactly that picture (its first frames may still be on the way). Leaves the
# last capture in $WT_TMP/shown.png and the count of differing pixels in
# WT_DIFFERING.
wt_shows_frame() {
    local id
    WT_DIFFERING="(no game window)"
    id=$(wt_find_game "${2:-$WT_DEADLINE}") || return 1
    WT_DEADLINE=${2:-$WT_DEADLINE} wt_wait_picture "$id" "$WT_TMP/shown.png" "$1"
}

# wt_watch_clients LOG: records every change of the window manager's list of
# mapped windows in LOG, one line each, from now on; sets WT_SPAWNED. Stop it
# with wt_stop before reading LOG.
wt_watch_clients() {
    setpriv --pdeathsig KILL xprop -root -spy _NET_CLIENT_LIST >"$1" 2>/dev/null &
    WT_SPAWNED=$!
    WT_PIDS+=("$WT_SPAWNED")
    # It prints the list as it is first, once it is listening.
    wt_until "$WT_DEADLINE" test -s "$1" || wt_fail "cannot watch the window list"
}

# wt_focus ID: gives the window the keyboard (without a window manager a
# window takes it only after a click inside it).
wt_focus() {
    xdotool mousemove --window "$1" 4 4 click 1 >/dev/null 2>&1 || true
    xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true
    sleep 0.2
}

# wt_quit_match: in a match, Escape pauses it; the first key set then picks
# the menu's last entry, Quit (W from Resume wraps round to it), and answers
# its question with Yes (W from No).
wt_quit_match() {
    local key
    for key in Escape w r w r; do
        xdotool key "$key"
        sleep 0.3
    done
}

# wt_title_shown ID: composes the title frame and waits until the window
# shows it, so that a key reaches the title menu, not a game still starting.
wt_title_shown() {
    (cd "$build" && "$dump" "$WT_TMP/title.png") || wt_fail "cannot compose the expected frame"
    wt_wait_picture "$1" "$WT_TMP/shown.png" "$WT_TMP/title.png" ||
        wt_fail "the title is not shown ($WT_DIFFERING pixels differ)"
}

_wt_game_ended() { ! kill -0 "$WT_GAME" 2>/dev/null; }

# wt_wait_exit [SECONDS]: waits for the game and sets WT_EXIT to its exit
# code ("timeout" if it is still running). Not for use in $(...): only this
# shell can wait for its own child.
wt_wait_exit() {
    WT_EXIT=timeout
    wt_until "${1:-$WT_DEADLINE}" _wt_game_ended || return 0
    WT_EXIT=0
    wait "$WT_GAME" || WT_EXIT=$?
}
