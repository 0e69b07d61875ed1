#!/usr/bin/env bash
# The start-up dialog answered from a joypad alone (SDL's virtual joypad
# stands in for a real one): a move of the pad shows where the focus went,
# the pad marks the window and confirms, and the game shows its title in a
# window; the east button cancels the start.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

wt_start_display 1024x768 wm

# settled ID PICTURE: takes pictures of the window until two in a row agree.
settled() {
    local next=${2%.png}-next.png same=1
    import -window "$1" "$next" 2>/dev/null || return 1
    [ -f "$2" ] && [ "$(compare -metric AE "$2" "$next" null: 2>&1)" = 0 ] && same=0
    mv "$next" "$2"
    return $same
}
# marked ID: the window's settled picture is not the one at rest.
marked() {
    settled "$1" "$WT_TMP/moved.png" &&
        [ "$(compare -metric AE "$WT_TMP/moved.png" "$WT_TMP/at-rest.png" null: 2>&1)" != 0 ]
}
answer_escape() {
    wt_focus "$1"
    xdotool key Escape
    wt_wait_exit
    [ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after Escape on the dialog"
}

# With the pad at rest the dialog shows as it opened, nothing marked; the
# pad's one move up to "don't ask again" draws the focus ring there.
BLASTPIT_TEST_JOYPAD= wt_start_game "$exe" "$build"
dialog=$(wt_find_window "起動オプション") || wt_fail "no options dialog"
rm -f "$WT_TMP/at-rest.png"
wt_until "$WT_DEADLINE" settled "$dialog" "$WT_TMP/at-rest.png" || wt_fail "the dialog's picture never settles"
sleep 1.5
settled "$dialog" "$WT_TMP/at-rest.png" || wt_fail "the dialog changed with the pad at rest"
answer_escape "$dialog"
BLASTPIT_TEST_JOYPAD=up wt_start_game "$exe" "$build"
dialog=$(wt_find_window "起動オプション") || wt_fail "no options dialog"
wt_until "$WT_DEADLINE" marked "$dialog" || wt_fail "the pad moved the focus, but the dialog looks the same"
answer_escape "$dialog"

# From OK: up past "don't ask again", the three places to play and the
# computer players to the window, south marks it, down back to OK, south.
BLASTPIT_TEST_JOYPAD=up,up,up,up,up,up,south,down,down,down,down,down,down,south wt_start_game "$exe" "$build"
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
