#!/usr/bin/env bash
# A display that goes away under a running game ends the game at once, with
# exit code 0 and a plain word on standard error, in a window and in full
# screen; it never lingers on the dead connection.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

for mode in --window --fullscreen; do
    WT_PIDS=()
    wt_start_display 1024x768
    display_pid=$WT_SPAWNED
    wt_start_game "$exe" "$build" "$mode"
    wt_find_game >/dev/null || wt_fail "$mode: no game window"
    kill -KILL "$display_pid"
    wt_wait_exit
    [ "$WT_EXIT" = 0 ] || wt_fail "$mode: exit code $WT_EXIT once the display went away"
    grep -q "display went away" "$WT_TMP/game.log" || wt_fail "$mode: nothing said on standard error"
    wt_stop "$display_pid"
done
echo "PASS"
