#!/usr/bin/env bash
# The picture is the same pixel for pixel whether the frame is scaled into
# the window's own surface or drawn by the accelerated renderer: in a window
# (2x) and in full screen on a display whose scale of 2.5 puts band edges
# exactly between two frame pixels.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

# shot MODE PATH: the screen with the title shown on that path, in $WT_TMP.
shot() {
    local mode=$1 path=$2
    export BLASTPIT_PRESENTATION=$path
    wt_start_game "$exe" "$build"
    local dialog game
    dialog=$(wt_find_window "起動オプション") || wt_fail "no options dialog ($mode, $path)"
    wt_focus "$dialog"
    if [ "$mode" = window ]; then
        xdotool key --delay 150 Tab Tab Tab Down Return
    else
        xdotool key Return
    fi
    game=$(wt_find_game) || wt_fail "no game window ($mode, $path)"
    # Taken once the title is shown, at 2x in the window and with its band
    # middles exact in full screen.
    if [ "$mode" = window ]; then
        wt_wait_picture "$game" "$WT_TMP/window-only.png" "$WT_TMP/frame2x.png" \
            || wt_fail "$WT_DIFFERING pixels of the window differ from the title ($path)"
        import -window root "$WT_TMP/$mode-$path.png"
    else
        wt_wait_picture root "$WT_TMP/$mode-$path.png" "$WT_TMP/frame.png" -crop 800x600+112+0 +repage -sample '320x240!' \
            || wt_fail "$WT_DIFFERING frame pixels are not shown in full screen ($path)"
    fi
    wt_focus "$game"
    xdotool key Escape
    wt_wait_exit
    [ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after Escape ($mode, $path)"
}

wt_start_display 1024x600 wm
(cd "$build" && "$dump" "$WT_TMP/frame2x.png") || wt_fail "cannot compose the expected frame"
convert "$WT_TMP/frame2x.png" -sample 50% "$WT_TMP/frame.png"
for mode in window full; do
    shot $mode direct
    shot $mode accelerated
    differing=$(compare -metric AE "$WT_TMP/$mode-direct.png" "$WT_TMP/$mode-accelerated.png" "$WT_TMP/diff.png" 2>&1 || true)
    if [ "$differing" != 0 ]; then
        mkdir -p "$build/window-failures"
        cp "$WT_TMP/$mode-direct.png" "$WT_TMP/$mode-accelerated.png" "$build/window-failures/"
        wt_fail "$mode: $differing pixels differ between the direct and the accelerated path"
    fi
done
# Neither is a blank screen: the title's colours are there.
colours=$(convert "$WT_TMP/full-direct.png" -unique-colors txt:- | tail -n +2 | wc -l)
[ "$colours" -gt 8 ] || wt_fail "the full-screen picture has only $colours colours"
echo "PASS"
