#!/usr/bin/env bash
# The start-up dialog and the message boxes read in the language of the
# player's locale: English under en_US, Japanese under ja_JP, from the
# translations the build compiled beside the game.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

wt_start_display 1024x768 wm

cases=(
    "en_US.UTF-8|Start-up options|Error"
    "ja_JP.UTF-8|起動オプション|error"
)
for case in "${cases[@]}"; do
    IFS='|' read -r lang title box_title <<<"$case"
    WT_LANG=$lang wt_start_game "$exe" "$build"
    first=$WT_GAME
    dialog=$(wt_find_window "$title") || { cat "$WT_TMP/game.log" >&2; wt_fail "$lang: no dialog titled $title"; }

    # A second copy is told, in the same words, that the first runs.
    WT_LANG=$lang wt_start_game "$exe" "$build"
    box=$(wt_find_window "$box_title") || wt_fail "$lang: no message box titled $box_title"
    wt_focus "$box"
    xdotool key Return
    wt_wait_exit
    [ "$WT_EXIT" = 1 ] || wt_fail "$lang: the second copy ended with $WT_EXIT"

    WT_GAME=$first
    wt_focus "$dialog"
    xdotool key Escape
    wt_wait_exit
    [ "$WT_EXIT" = 0 ] || wt_fail "$lang: the cancelled dialog ended with $WT_EXIT"
done
echo PASS
