#!/usr/bin/env bash
# The window resizes with the picture at the largest whole factor, centred
# between black bars; F11 and Alt+Return switch to full screen and back to
# the size the player had given the window; Escape in a match shows the
# pause menu over a field that stands still, and the game runs on; the next
# run comes back at the size the window was left at.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

wt_start_display 1280x1024 wm
# Both runs keep their settings in one place.
export WT_CONFIG="$WT_TMP/settings"
mkdir -p "$WT_CONFIG"
wt_start_game "$exe" "$build" --window
game=$(wt_find_game) || wt_fail "no game window"
wt_title_shown "$game"
convert "$WT_TMP/title.png" -sample 50% "$WT_TMP/frame.png"

# picture_at W H X Y: the window shows the frame at W x H from (X, Y), and
# plain black around it.
picture_at() {
    local w=$1 h=$2 x=$3 y=$4 bar colours top differing
    wt_wait_picture "$game" "$WT_TMP/shown.png" "$WT_TMP/frame.png" -crop "${w}x${h}+${x}+${y}" +repage \
        -sample '320x240!' || wt_fail "at ${w}x${h}+${x}+${y}: $WT_DIFFERING of 76800 frame pixels differ"
    # A whole factor: every frame pixel is a square of one colour.
    convert "$WT_TMP/shown.png" -crop "${w}x${h}+${x}+${y}" +repage -sample '320x240!' -sample "${w}x${h}!" \
        "$WT_TMP/blocks.png"
    convert "$WT_TMP/shown.png" -crop "${w}x${h}+${x}+${y}" +repage "$WT_TMP/picture.png"
    differing=$(compare -metric AE "$WT_TMP/picture.png" "$WT_TMP/blocks.png" null: 2>&1 || true)
    [ "$differing" = 0 ] || wt_fail "at ${w}x${h}: $differing pixels are not whole copies of their frame pixel"
    local right=$((WT_W - x - w)) below=$((WT_H - y - h))
    for bar in "${x}x${WT_H}+0+0" "${right}x${WT_H}+$((x + w))+0" "${WT_W}x${y}+0+0" "${WT_W}x${below}+0+$((y + h))"; do
        [[ "$bar" == 0x* || "$bar" == *x0+* ]] && continue
        colours=$(convert "$WT_TMP/shown.png" -crop "$bar" +repage -unique-colors txt:- | tail -n +2 | wc -l)
        top=$(convert "$WT_TMP/shown.png" -crop "$bar" +repage -format '%[pixel:p{0,0}]' info:)
        [ "$colours" = 1 ] && [ "$top" = "srgb(0,0,0)" ] || wt_fail "bar $bar is not plain black"
    done
}

wt_wait_size "$game" 640 480 || wt_fail "the window starts at ${WT_W}x$WT_H, not 640x480"
picture_at 640 480 0 0

# 1000 / 320 and 760 / 240 are both 3 and something: 3x, 20 pixels round it.
xdotool windowsize "$game" 1000 760
wt_wait_size "$game" 1000 760 || wt_fail "the window was not resized: ${WT_W}x$WT_H"
picture_at 960 720 20 20

# Below two whole pictures one way: 2x, however wide.
xdotool windowsize "$game" 1200 500
wt_wait_size "$game" 1200 500 || wt_fail "the window was not resized: ${WT_W}x$WT_H"
picture_at 640 480 280 10

xdotool windowsize "$game" 1000 760
wt_wait_size "$game" 1000 760 || wt_fail "the window was not resized: ${WT_W}x$WT_H"
for keys in F11 alt+Return; do
    wt_focus "$game"
    xdotool key "$keys"
    wt_wait_size "$game" 1280 1024 || wt_fail "$keys: not full screen (${WT_W}x$WT_H)"
    # 1280 / 320 = 4, 1024 / 240 = 4.27: the fit of full screen is 4x here.
    picture_at 1280 960 0 32
    xdotool key "$keys"
    wt_wait_size "$game" 1000 760 || wt_fail "$keys: back in a window at ${WT_W}x$WT_H, not 1000x760"
    picture_at 960 720 20 20
done

# R is the first key set's bomb key: it confirms Start on the title.
wt_focus "$game"
xdotool key r
sleep 0.3
# shot NAME: the window's picture now.
shot() { import -window "$game" "$WT_TMP/$1.png" 2>/dev/null || wt_fail "no picture of the window"; }
differs() { [ "$(compare -metric AE "$WT_TMP/$1.png" "$WT_TMP/$2.png" null: 2>&1 || true)" != 0 ]; }
brightness() { convert "$WT_TMP/$1.png" -colorspace Gray -format '%[fx:int(mean*1000)]' info:; }

# The match's clock moves every second: two pictures a second and a half
# apart differ once the match plays.
_playing() {
    shot a
    sleep 1.5
    shot b
    differs a b
}
wt_until "$WT_DEADLINE" _playing || wt_fail "the match does not play"
xdotool key Escape
sleep 0.5
shot paused1
sleep 1.5
shot paused2
differs paused1 paused2 && wt_fail "something moved under the pause menu"
differs b paused1 || wt_fail "Escape showed nothing"
[ "$(brightness paused1)" -lt "$(brightness b)" ] || wt_fail "the field is not dimmed under the pause menu"
kill -0 "$WT_GAME" || wt_fail "the game ended on Escape in a match"

# Escape again: the match goes on.
xdotool key Escape
wt_until "$WT_DEADLINE" _playing || wt_fail "the match does not play again after the pause"

wt_quit_match
wt_wait_exit
[ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after quitting from the pause menu"

# The next run's window has the size this one was left at.
wt_start_game "$exe" "$build" --window
game=$(wt_find_game) || wt_fail "no game window in the second run"
wt_wait_size "$game" 1000 760 || wt_fail "the second run's window is ${WT_W}x$WT_H, not the 1000x760 left"
picture_at 960 720 20 20
wt_focus "$game"
xdotool key Escape
wt_wait_exit
[ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after Escape on the title"
echo PASS
