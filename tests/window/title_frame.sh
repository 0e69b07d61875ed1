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
sleep 2
import -window root "$WT_TMP/screen.png"
(cd "$build" && "$dump" "$WT_TMP/frame2x.png") || wt_fail "cannot compose the expected frame"
convert "$WT_TMP/frame2x.png" -sample 200% "$WT_TMP/expected.png"
differing=$(compare -metric AE "$WT_TMP/screen.png" "$WT_TMP/expected.png" "$WT_TMP/diff.png" 2>&1 || true)
if [ "$differing" != "0" ]; then
    mkdir -p "$build/window-failures"
    cp "$WT_TMP/screen.png" "$build/window-failures/title_screen.png"
    cp "$WT_TMP/expected.png" "$build/window-failures/title_expected.png"
    wt_fail "$differing pixels differ from the composed title frame"
fi

wt_focus "$game"
xdotool key Escape
wt_wait_exit 10
[ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after Escape"
echo "PASS"
