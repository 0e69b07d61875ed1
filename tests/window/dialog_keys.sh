#!/usr/bin/env bash
# The start-up options dialog answered from the keyboard in a real session:
# Return takes the defaults (full screen), Tab to the screen mode and Down
# picks the window, Escape cancels and the game ends with no window on screen.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

screen_w=1024 screen_h=768
wt_start_display ${screen_w}x${screen_h} wm

# start_and_answer KEY...: starts the game and types the keys into its dialog.
start_and_answer() {
    wt_start_game "$exe" "$build"
    local dialog
    dialog=$(wt_find_window "起動オプション") || wt_fail "no options dialog"
    wt_focus "$dialog"
    xdotool key --delay 150 "$@"
    DIALOG=$dialog
}

# The dialog must be off the screen once it is answered.
dialog_gone() { ! xdotool search --onlyvisible --name "^起動オプション\$" >/dev/null 2>&1; }
expect_dialog_gone() {
    wt_until "$WT_DEADLINE" dialog_gone || wt_fail "the options dialog is still shown after $1"
}

end_game() {
    wt_focus "$1"
    xdotool key Escape
    wt_wait_exit
    [ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after Escape in the game ($2)"
}

# The dialog opens centred on the screen, and a picture of it is kept for
# people to look at.
wt_start_game "$exe" "$build"
dialog=$(wt_find_window "起動オプション") || wt_fail "no options dialog"
# The title bar above the client area moves its centre down a little.
centred() {
    read -r w h x y < <(wt_size "$1")
    off_x=$(( (x + w / 2) - screen_w / 2 )) off_y=$(( (y + h / 2) - screen_h / 2 ))
    [ ${off_x#-} -le 16 ] && [ ${off_y#-} -le 32 ]
}
wt_until "$WT_DEADLINE" centred "$dialog" || wt_fail "dialog ${w}x${h} at $x,$y is not centred"
mkdir -p "$build/window-shots"
import -window root -crop "$((w + 40))x$((h + 60))+$((x - 20))+$((y - 40))" "$build/window-shots/options_dialog.png" || true
wt_focus "$dialog"
xdotool key Return
expect_dialog_gone Return
end_game "$(wt_find_game)" "first start"

# Return: OK with the defaults, so a full-screen game.
start_and_answer Return
expect_dialog_gone Return
game=$(wt_find_game) || wt_fail "no game window after Return"
wt_wait_size "$game" $screen_w $screen_h || wt_fail "Return: game window is ${WT_W}x${WT_H}, not full screen"
end_game "$game" Return

# Tab, Tab, Tab reach the screen mode; Down marks the window; Return is OK.
start_and_answer Tab Tab Tab Down Return
expect_dialog_gone "the window choice"
game=$(wt_find_game) || wt_fail "no game window after choosing the window mode"
wt_wait_size "$game" 640 480 || wt_fail "window choice: game window is ${WT_W}x${WT_H}, not 640x480"
# Placed as the start-up places a window: its top-left corner, frame
# included, at ((screen - 640) / 2, (screen - 480) / 2).
placed() {
    read -r w h x y < <(wt_size "$1")
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    [ $((x - left)) = $(( (screen_w - 640) / 2 )) ] && [ $((y - top)) = $(( (screen_h - 480) / 2 )) ]
}
wt_until "$WT_DEADLINE" placed "$game" \
    || wt_fail "window choice: game window at $x,$y (frame $left,$top) is not centred"
# Resizable down to one whole picture, with no largest size.
hints=$(xprop -id "$game" WM_NORMAL_HINTS)
echo "$hints" | grep -q "minimum size: 320 by 240" && ! echo "$hints" | grep -Eq "maximum size: [0-9]{1,4} by" \
    || wt_fail "window choice: the window does not resize from 320 x 240 up ($hints)"
# The window shows the composed title at exactly 2x.
(cd "$build" && "$dump" "$WT_TMP/expected.png") || wt_fail "cannot compose the expected frame"
wt_wait_picture "$game" "$WT_TMP/window.png" "$WT_TMP/expected.png" \
    || wt_fail "window choice: $WT_DIFFERING pixels differ from the title at 2x"
end_game "$game" "window mode"

# Cancel: the game ends by itself with code 0 and never maps a window on
# the screen, also when the window mode was marked before cancelling. The
# window manager lists every window that is mapped, however briefly.
expect_cancelled() {
    local what=$1
    shift
    wt_watch_clients "$WT_TMP/clients.log"
    local spy=$WT_SPAWNED
    start_and_answer "$@"
    wt_wait_exit
    wt_stop "$spy"
    [ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after $what"
    local id
    for id in $(grep -o '0x[0-9a-f]*' "$WT_TMP/clients.log" | sort -u); do
        [ "$id" = "$DIALOG" ] && continue
        [ "$((id))" = "$((DIALOG))" ] && continue
        wt_fail "$what: window $id was mapped ($(xprop -id "$id" WM_NAME 2>/dev/null || echo gone))"
    done
}
expect_cancelled "Escape" Escape
expect_cancelled "the window mode, then Escape" Tab Tab Tab Down Escape
echo "PASS"
