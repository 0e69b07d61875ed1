#!/usr/bin/env bash
# Full screen on a wide display keeps the display's own mode and shows the
# picture at the largest 4:3 size, scaled crisply, between black bars.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

wt_start_display 1024x600 wm
before=$(xdpyinfo | awk '/dimensions:/ {print $2}')
wt_start_game "$exe" "$build"
dialog=$(wt_find_window "起動オプション") || wt_fail "no options dialog"
wt_focus "$dialog"
xdotool key Return   # the default: full screen

game=$(wt_find_game) || wt_fail "no game window"
(cd "$build" && "$dump" "$WT_TMP/frame2x.png") || wt_fail "cannot compose the expected frame"
convert "$WT_TMP/frame2x.png" -sample 50% "$WT_TMP/frame.png"
# 600 / 240 = 2.5, so the picture is 800 x 600 with 112-pixel bars.
wt_wait_picture root "$WT_TMP/screen.png" "$WT_TMP/frame.png" -crop 800x600+112+0 +repage -sample '320x240!' \
    || wt_fail "$WT_DIFFERING of 76800 frame pixels are not shown as they are"
during=$(xdpyinfo | awk '/dimensions:/ {print $2}')
[ "$during" = "$before" ] || wt_fail "display mode changed from $before to $during"

for bar in 112x600+0+0 112x600+912+0; do
    colours=$(convert "$WT_TMP/screen.png" -crop "$bar" +repage -unique-colors txt:- | tail -n +2 | wc -l)
    top=$(convert "$WT_TMP/screen.png" -crop "$bar" +repage -format '%[pixel:p{5,5}]' info:)
    [ "$colours" = 1 ] && [ "$top" = "srgb(0,0,0)" ] || wt_fail "bar $bar is not plain black ($colours colours, $top)"
done

convert "$WT_TMP/screen.png" -crop 800x600+112+0 +repage "$WT_TMP/picture.png"
# Whatever the rounding of the 2.5x band edges, the middle of each band
# must show its frame pixel exactly.
convert "$WT_TMP/picture.png" -sample 320x240! "$WT_TMP/middles.png"
differing=$(compare -metric AE "$WT_TMP/middles.png" "$WT_TMP/frame.png" null: 2>&1 || true)
[ "$differing" = 0 ] || wt_fail "$differing of 76800 frame pixels are not shown as they are"
# Crisp: no colours made by smoothing between neighbours.
screen_colours=$(convert "$WT_TMP/picture.png" -unique-colors txt:- | tail -n +2 | wc -l)
frame_colours=$(convert "$WT_TMP/frame.png" -unique-colors txt:- | tail -n +2 | wc -l)
[ "$screen_colours" -le "$frame_colours" ] || wt_fail "smoothed picture: $screen_colours colours, frame has $frame_colours"

wt_focus "$game"
xdotool key Escape
wt_wait_exit
[ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after Escape"
echo "PASS"
