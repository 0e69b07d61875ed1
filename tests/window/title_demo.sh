#!/usr/bin/env bash
# After thirty seconds without a key or a button on the title, a match of
# four computer players plays there on its own; a key press brings the title
# back, and Escape then ends the game as usual.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

wt_start_display 1280x1024 wm
export WT_CONFIG="$WT_TMP/settings"
mkdir -p "$WT_CONFIG"
wt_start_game "$exe" "$build" --window
game=$(wt_find_game) || wt_fail "no game window"
wt_title_shown "$game"
wt_focus "$game"

# Not yet after twenty seconds, then a match: the picture is no longer the
# title, and it keeps changing by itself.
sleep 20
wt_wait_picture "$game" "$WT_TMP/shown.png" "$WT_TMP/title.png" || wt_fail "the title left before thirty seconds"
sleep 15
import -window "$game" "$WT_TMP/demo1.png"
sleep 1
import -window "$game" "$WT_TMP/demo2.png"
away=$(compare -metric AE "$WT_TMP/demo1.png" "$WT_TMP/shown.png" null: 2>&1 || true)
moving=$(compare -metric AE "$WT_TMP/demo1.png" "$WT_TMP/demo2.png" null: 2>&1 || true)
[ "${away%% *}" -gt 10000 ] || wt_fail "after 35 quiet seconds the window still shows the title ($away pixels differ)"
[ "${moving%% *}" -gt 0 ] || wt_fail "the demo stands still"

xdotool key x
wt_wait_picture "$game" "$WT_TMP/shown.png" "$WT_TMP/title.png" ||
    wt_fail "a key did not bring the title back ($WT_DIFFERING pixels differ)"
xdotool key Escape
wt_wait_exit
[ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after Escape on the title"
echo "PASS"
