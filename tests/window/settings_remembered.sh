#!/usr/bin/env bash
# What one run chose is the next run's start: the dialog answered with a
# computer player, the window and "don't ask again", and the music turned
# down on the options screen, make a next run start in a window at once,
# with that music; --dialog brings the dialog back on that answer with the
# box ticked, and unticked there the dialog asks again. Joining a match
# chosen there, with its address, is the next dialog's answer too.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

WT_CONFIG=$WT_TMP/config
settings=$WT_CONFIG/blastpit/settings.ini
wt_start_display 1024x768 wm

dialog_shown() { xdotool search --onlyvisible --name "^起動オプション\$" >/dev/null 2>&1; }
has() { grep -qxF "$1" "$settings" 2>/dev/null; }
expect_settings() {
    local line
    for line in "$@"; do
        wt_until "$WT_DEADLINE" has "$line" || wt_fail "$line is not in the settings: $(cat "$settings" 2>&1)"
    done
}

# answer_dialog [OPTION...] -- KEY...: starts the game and types the keys
# into its dialog.
answer_dialog() {
    local options=()
    while [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    shift
    wt_start_game "$exe" "$build" "${options[@]}"
    DIALOG=$(wt_find_window "起動オプション") || wt_fail "no options dialog (${options[*]})"
    wt_focus "$DIALOG"
    xdotool key --delay 150 "$@"
}

# in_window: the game shows its title in a 640 x 480 window; sets GAME.
in_window() {
    GAME=$(wt_find_game) || wt_fail "$1: no game window"
    wt_wait_size "$GAME" 640 480 || wt_fail "$1: the game window is ${WT_W}x${WT_H}, not a window"
    wt_title_shown "$GAME"
    wt_focus "$GAME"
}

# music_down: on the title, down to the options, in, the music one down;
# Escape back to the title and Escape again to quit.
music_down() {
    xdotool key --delay 300 s r a
    expect_settings "$@"
    xdotool key --delay 400 Escape Escape
    wt_wait_exit
    [ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after quitting"
}

# From OK, Tab walks Cancel, the player list, the screen mode (Down marks the
# window), the computer players (Down picks one), where to play, the box
# (space ticks it).
answer_dialog -- Tab Tab Tab Down Tab Down Tab Tab space Return
wt_until "$WT_DEADLINE" test -s "$settings" || wt_fail "the dialog's answer was not kept"
expect_settings "full-screen=false" "keyboard-players=2" "computer-players=1" "ask=false"
in_window "the first run"
music_down "music=7"

# The next run asks nothing and starts where the last one left off: the
# music one more down is 6, not the first run's 7.
wt_start_game "$exe" "$build"
in_window "a run after don't ask again"
dialog_shown && wt_fail "the dialog was shown after don't ask again"
music_down "music=6"

# --dialog opens on that answer: OK changes nothing in the file.
before=$(cat "$settings")
answer_dialog --dialog -- Return
in_window "--dialog answered with OK"
xdotool key Escape
wt_wait_exit
[ "$(cat "$settings")" = "$before" ] || wt_fail "the dialog did not open on the last answer: $(diff <(echo "$before") "$settings")"

# --dialog with the box unticked (Shift+Tab from OK reaches it): asked again.
answer_dialog --dialog -- shift+Tab space Return
expect_settings "ask=true"
in_window "--dialog with the box unticked"
xdotool key Escape
wt_wait_exit
wt_start_game "$exe" "$build"
wt_find_window "起動オプション" >/dev/null || wt_fail "the dialog does not ask again once unticked"
wt_focus "$(wt_find_window "起動オプション")"
xdotool key Escape
wt_wait_exit
[ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after cancelling"
grep -q "music=6" "$settings" || wt_fail "the settings were lost: $(cat "$settings")"

# Shift+Tab from OK past the box reaches where to play: Down twice marks
# joining, Tab reaches its address. This network library reaches IPv4
# alone, which the game says in one line before it ends.
joins_v6() {
    wt_wait_exit
    [ "$WT_EXIT" = 1 ] || wt_fail "$1: exit code $WT_EXIT, not 1, after joining an IPv6 address"
    grep -q "'::1' is an IPv6 address" "$WT_TMP/game.log" ||
        wt_fail "$1: the game did not say why it cannot join: $(cat "$WT_TMP/game.log")"
}
answer_dialog --dialog -- shift+Tab shift+Tab Down Down Tab
xdotool type --delay 50 "[::1]:7777"
xdotool key Return
joins_v6 "joining chosen in the dialog"
expect_settings "play=join" "join-address=[::1]:7777"
# The next dialog opens on it: Return joins again.
answer_dialog --dialog -- Return
joins_v6 "the dialog opened on joining"
echo PASS
