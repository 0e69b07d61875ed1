#!/usr/bin/env bash
# A display that goes away ends the game at once with a plain word on
# standard error, never lingering on the dead connection: under a running
# game (exit code 0) in a window and in full screen, while the start-up
# dialog shows (0), and while the message of a failed start-up shows (the
# code that start-up ends with when its message is answered). A display
# that tears the game's window down, so that its requests are refused,
# ends it the same way, the lock let go.
exe=$1 build=$2 dump=$3 destroy=$4
. "$(dirname "$0")/lib.bash"

lock_free() { flock -n "$XDG_RUNTIME_DIR/blastpit-Primary.lock" true; }

# A data folder whose start-up fails on a missing effect, after the window
# is placed: its message box shows over the display.
failing=$WT_TMP/failing
mkdir -p "$failing"
cp -r "$build/img" "$build/bgm" "$build/se" "$build/resources" "$failing/"
rm "$failing/se/SE03.wav"

# lose_display_while WHAT EXPECTED-CODE DIR [OPTION...]: starts the game and
# kills the display once WHAT (game, dialog or box) shows.
lose_display_while() {
    local what=$1 expected=$2 dir=$3
    shift 3
    WT_PIDS=()
    wt_start_display 1024x768
    local display_pid=$WT_SPAWNED
    wt_start_game "$exe" "$dir" "$@"
    case $what in
        game) wt_find_game >/dev/null || wt_fail "$what $*: no game window" ;;
        dialog) wt_find_window "起動オプション" >/dev/null || wt_fail "$what: no dialog" ;;
        box) wt_find_window "error" >/dev/null || wt_fail "$what: no message box" ;;
    esac
    kill -KILL "$display_pid"
    wt_wait_exit
    [ "$WT_EXIT" = "$expected" ] || wt_fail "$what $*: exit code $WT_EXIT once the display went away, not $expected"
    grep -q "display went away" "$WT_TMP/game.log" || wt_fail "$what $*: nothing said on standard error"
    wt_stop "$display_pid"
}

for mode in --window --fullscreen; do
    lose_display_while game 0 "$build" "$mode"
done
lose_display_while dialog 0 "$build"

# The failed start-up's own code, its message answered.
WT_PIDS=()
wt_start_display 1024x768
display_pid=$WT_SPAWNED
wt_start_game "$exe" "$failing" --window
box=$(wt_find_window "error") || wt_fail "no message box for the failed start-up"
wt_focus "$box"
xdotool key Return
wt_wait_exit
failed=$WT_EXIT
[ "$failed" != timeout ] || wt_fail "the answered message box did not end the game"
wt_stop "$display_pid"
lose_display_while box "$failed" "$failing" --window

# The game's window destroyed by another client; the last case has the
# start-up dialog's toolkit in the process too.
for mode in --window --fullscreen dialog; do
    WT_PIDS=()
    wt_start_display 1024x768
    display_pid=$WT_SPAWNED
    if [ "$mode" = dialog ]; then
        wt_start_game "$exe" "$build"
        dialog=$(wt_find_window "起動オプション") || wt_fail "no dialog"
        wt_focus "$dialog"
        xdotool key Return
    else
        wt_start_game "$exe" "$build" "$mode"
    fi
    game=$(wt_find_game) || wt_fail "$mode: no game window"
    "$destroy" "$game" || wt_fail "$mode: the window could not be destroyed"
    wt_wait_exit
    [ "$WT_EXIT" = 0 ] || wt_fail "$mode: exit code $WT_EXIT once the window was taken away"
    grep -q "took the window away" "$WT_TMP/game.log" || wt_fail "$mode: nothing said on standard error"
    lock_free || wt_fail "$mode: the lock is still held"
    wt_stop "$display_pid"
done
echo "PASS"
