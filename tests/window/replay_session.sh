#!/usr/bin/env bash
# A session with computer players is recorded as it is played; its replay
# verifies headless, and played back in a window it shows the same picture
# at every frame as the session did, and ends by itself.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

wt_start_display 1024x768
export BLASTPIT_FRAME_LOG=$WT_TMP/played.frames
wt_start_game "$exe" "$build" --cpu 3 --window
game=$(wt_find_game) || wt_fail "no game window"
wt_title_shown "$game"
wt_focus "$game"
# R, the first key set's bomb key, confirms the title; then the intro (3.6 s),
# the countdown (5 s) and a few seconds of the computer players' play.
xdotool keydown r
sleep 0.2
xdotool keyup r
sleep 14
wt_focus "$game"
wt_quit_match
wt_wait_exit
[ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after quitting from the pause menu"
unset BLASTPIT_FRAME_LOG

shopt -s nullglob
replays=("$XDG_DATA_HOME"/blastpit/replays/*.replay)
[ ${#replays[@]} = 1 ] && [ -s "${replays[0]}" ] || wt_fail "no replay was kept: $(ls -lR "$XDG_DATA_HOME" 2>&1)"
replay=${replays[0]}
out=$(cd "$build" && "$exe" --replay "$replay" --verify) || wt_fail "the replay does not verify: $out"
[[ $out =~ ^replay\ verified:\ ([0-9]+)\ frames,\ 1\ matches$ ]] || wt_fail "the check says: $out"
((BASH_REMATCH[1] > 500)) || wt_fail "only ${BASH_REMATCH[1]} frames were kept"

export BLASTPIT_FRAME_LOG=$WT_TMP/replayed.frames
wt_start_game "$exe" "$build" --replay "$replay"
wt_shows_frame "$WT_TMP/title.png" || wt_fail "the replay does not start at the title ($WT_DIFFERING pixels differ)"
wt_wait_exit 60
[ "$WT_EXIT" = 0 ] || wt_fail "the replay's window ended with $WT_EXIT"
unset BLASTPIT_FRAME_LOG
# Every frame the session played, the replay shows with the same picture;
# after its last one it may draw one more, as the window closes.
played=$(wc -l < "$WT_TMP/played.frames")
((played > 500)) || wt_fail "only $played frames were logged as the session played"
replayed=$(wc -l < "$WT_TMP/replayed.frames")
((replayed >= played)) || wt_fail "the replay showed $replayed frames of the session's $played"
first=$(head -n "$played" "$WT_TMP/replayed.frames" | diff "$WT_TMP/played.frames" - | sed -n 2p)
[ -z "$first" ] || wt_fail "the replay's picture differs from the session's first at: $first"
replays=("$XDG_DATA_HOME"/blastpit/replays/*.replay)
[ ${#replays[@]} = 1 ] || wt_fail "playing a replay recorded another"
echo PASS
