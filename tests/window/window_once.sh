#!/usr/bin/env bash
# At start-up the game window appears once: one window, mapped once and
# never replaced, whether the frame goes through the accelerated renderer or
# straight to the window. The window manager lists every window it maps.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

wt_start_display 1024x768 wm

for path in accelerated direct; do
    wt_watch_clients "$WT_TMP/clients-$path.log"
    spy=$WT_SPAWNED
    BLASTPIT_PRESENTATION=$path wt_start_game "$exe" "$build" --window
    game=$(wt_find_game) || { cat "$WT_TMP/game.log" >&2; wt_fail "$path: no game window"; }
    (cd "$build" && "$dump" "$WT_TMP/expected.png") || wt_fail "cannot compose the expected frame"
    wt_shows_frame "$WT_TMP/expected.png" || wt_fail "$path: $WT_DIFFERING pixels differ from the title at 2x"
    sleep 0.5
    wt_stop "$spy"

    # Each line is the list after a change. The game's window must be the
    # only one ever listed, and once listed stay listed.
    ids=$(grep -o '0x[0-9a-f]*' "$WT_TMP/clients-$path.log" | sort -u)
    [ "$(echo "$ids" | wc -w)" = 1 ] || wt_fail "$path: windows $(echo $ids) were mapped at start-up, not one"
    [ "$((ids))" = "$((game))" ] || wt_fail "$path: window $ids was mapped, the game shows $game"
    listed=no
    while read -r line; do
        if [[ "$line" == *0x* ]]; then
            listed=yes
        elif [ $listed = yes ]; then
            wt_fail "$path: the game window left the list and came back"
        fi
    done <"$WT_TMP/clients-$path.log"

    wt_focus "$game"
    xdotool key Escape
    wt_wait_exit
    [ "$WT_EXIT" = 0 ] || wt_fail "$path: exit code $WT_EXIT after Escape"
done
echo PASS
