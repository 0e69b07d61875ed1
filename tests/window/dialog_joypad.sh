#!/usr/bin/env bash
# The start-up dialog answered from a joypad alone (SDL's virtual joypad
# stands in for a real one): the pad marks the window and confirms, and the
# game shows its title in a window; the east button cancels the start.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

wt_start_display 1024x768 wm

# From OK: up past "don't ask again" and the computer players to the window,
# south marks it, down back to OK, south.
BLASTPIT_TEST_JOYPAD=up,up,up,south,down,down,down,south wt_start_game "$exe" "$build"
wt_find_window "起動オプション" >/dev/null || wt_fail "no options dialog"
game=$(wt_find_game 30) || { cat "$WT_TMP/game.log" >&2; wt_fail "the joypad did not answer the dialog"; }
wt_wait_size "$game" 640 480 || wt_fail "the pad chose the window, but the game is ${WT_W}x${WT_H}"
(cd "$build" && "$dump" "$WT_TMP/expected.png") || wt_fail "cannot compose the expected frame"
wt_shows_frame "$WT_TMP/expected.png" || wt_fail "$WT_DIFFERING pixels differ from the title at 2x"
wt_focus "$game"
xdotool key Escape
wt_wait_exit
[ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after Escape"

# The east button is Cancel: the game ends by itself.
BLASTPIT_TEST_JOYPAD=east wt_start_game "$exe" "$build"
wt_find_window "起動オプション" >/dev/null || wt_fail "no options dialog for the cancel"
wt_wait_exit
[ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after the east button"
echo PASS
