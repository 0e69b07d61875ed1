#!/usr/bin/env bash
# The title picture in a real full-screen window is the composed frame at
# exactly 4x, pixel for pixel, also without a window manager to size the
# window; Escape ends the game with exit code 0.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

wt_start_display 1280x960
wt_start_game "$exe" "$build"

dialog=$(wt_find_window "起動オプション") || wt_fail "no options dialog"
wt_focus "$dialog"
xdotool key Return   # OK: the defaults, full screen

game=$(wt_find_game) || wt_fail "no game window"
(cd "$build" && "$dump" "$WT_TMP/frame2x.png") || wt_fail "cannot compose the expected frame"
convert "$WT_TMP/frame2x.png" -sample 200% "$WT_TMP/expected.png"
wt_wait_picture root "$WT_TMP/screen.png" "$WT_TMP/expected.png" \
    || wt_fail "$WT_DIFFERING pixels differ from the composed title frame"

wt_focus "$game"
xdotool key Escape
wt_wait_exit
[ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after Escape"
echo "PASS"
