#!/usr/bin/env bash
# The start-up dialog behaves like a dialog: it shares the game window's
# class, the one the desktop entry names; it offers no minimise and comes
# back when minimised anyway; Return confirms from every control but Cancel,
# and an open list takes Return for itself.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"
desktop=$(dirname "$0")/../../packaging/blastpit.desktop

wt_start_display 1024x768 wm

dialog_shown() { xdotool search --onlyvisible --name "^起動オプション\$" >/dev/null 2>&1; }
dialog_gone() { ! dialog_shown; }

# start_and_type KEY...: starts the game and types the keys into its dialog.
start_and_type() {
    wt_start_game "$exe" "$build"
    DIALOG=$(wt_find_window "起動オプション") || wt_fail "no options dialog"
    wt_focus "$DIALOG"
    [ $# -eq 0 ] || xdotool key --delay 150 "$@"
}

expect_game() {
    GAME=$(wt_find_game) || wt_fail "no game window after $1"
    wt_until "$WT_DEADLINE" dialog_gone || wt_fail "the dialog is still shown after $1"
}

end_game() {
    wt_focus "$GAME"
    xdotool key Escape
    wt_wait_exit
    [ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after Escape ($1)"
}

start_and_type
dialog_class=$(xprop -id "$DIALOG" WM_CLASS)
# Motif hints: flags, functions, decorations. Neither the minimise function
# (8) nor its button (32) nor "all" (1) may be offered.
read -r _ functions decorations _ < <(xprop -id "$DIALOG" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
[ -n "$functions" ] && (( (functions & 9) == 0 && (decorations & 33) == 0 )) \
    || wt_fail "the dialog offers a minimise ($(xprop -id "$DIALOG" _MOTIF_WM_HINTS))"

# Minimised all the same, it is back on the screen at once.
xdotool windowminimize "$DIALOG"
dialog_back() {
    xwininfo -id "$DIALOG" | grep -q IsViewable && ! xprop -id "$DIALOG" _NET_WM_STATE | grep -q HIDDEN
}
sleep 0.1
wt_until "$WT_DEADLINE" dialog_back || wt_fail "the minimised dialog stays off the screen"

# Return on the player list: OK, with the defaults.
wt_focus "$DIALOG"
xdotool key --delay 150 Tab Tab Return
expect_game "Return on the player list"
game_class=$(xprop -id "$GAME" WM_CLASS)
[ "$dialog_class" = "$game_class" ] || wt_fail "dialog $dialog_class, game $game_class"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ "$game_class" = "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"" ] \
    || wt_fail "the desktop entry names $wm_class, the windows have $game_class"
end_game "Return on the player list"

# Return on a screen-mode button: OK as well.
start_and_type Tab Tab Tab Return
expect_game "Return on the screen mode"
end_game "Return on the screen mode"

# With the list open, Return picks the entry and the dialog stays; the next
# Return is OK.
start_and_type Tab Tab space Down Return
sleep 0.5
dialog_shown || wt_fail "Return in the open list answered the dialog"
xdotool key Return
expect_game "Return after picking from the list"
end_game "Return after picking from the list"
echo PASS
