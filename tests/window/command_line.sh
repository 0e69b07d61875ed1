#!/usr/bin/env bash
# The command line: --help and --version answer and end, anything unknown is
# one line of error with exit code 2, and --window or --fullscreen start the
# game in that mode at once, with no dialog to answer and without mapping the
# dialogs' toolkit; a game whose dialogs' module is missing starts all the
# same, with the remembered choices, and says why.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

# answer OPTION...: runs the game without a display; sets OUT, ERR and CODE.
answer() {
    CODE=0
    env -u DISPLAY -u WAYLAND_DISPLAY "$exe" "$@" >"$WT_TMP/out" 2>"$WT_TMP/err" || CODE=$?
    OUT=$(cat "$WT_TMP/out") ERR=$(cat "$WT_TMP/err")
}

answer --help
[ "$CODE" = 0 ] && [[ "$OUT" == "Usage: blastpit"* ]] && [ -z "$ERR" ] || wt_fail "--help: code $CODE, out '$OUT', err '$ERR'"
[[ "$OUT" == *--window* && "$OUT" == *--fullscreen* && "$OUT" == *--version* ]] || wt_fail "--help does not list the options"
answer --version
[ "$CODE" = 0 ] && [[ "$OUT" =~ ^blastpit\ [0-9]+\.[0-9]+ ]] || wt_fail "--version: code $CODE, out '$OUT'"
for wrong in --bogus -x extra --window=1; do
    answer "$wrong"
    [ "$CODE" = 2 ] && [ -z "$OUT" ] && [ "$(wc -l <"$WT_TMP/err")" = 1 ] \
        || wt_fail "$wrong: code $CODE, out '$OUT', err '$ERR'"
done

screen_w=1024 screen_h=768
wt_start_display ${screen_w}x${screen_h} wm

# start_in_mode OPTION: starts the game, which must show its window with
# nobody answering a dialog; sets GAME.
start_in_mode() {
    wt_start_game "$exe" "$build" "$1"
    GAME=$(wt_find_game) || wt_fail "$1: no game window"
}

end_game() {
    wt_focus "$GAME"
    xdotool key Escape
    wt_wait_exit
    [ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after Escape ($1)"
}

start_in_mode --window
wt_wait_size "$GAME" 640 480 || wt_fail "--window: the game window is ${WT_W}x${WT_H}"
if grep -E 'libgtk-3|blastpit-dialogs' "/proc/$WT_GAME/maps" >"$WT_TMP/mapped"; then
    wt_fail "--window: the dialogs are mapped without a dialog: $(head -n3 "$WT_TMP/mapped")"
fi
(cd "$build" && "$dump" "$WT_TMP/expected.png") || wt_fail "cannot compose the expected frame"
wt_wait_picture "$GAME" "$WT_TMP/window.png" "$WT_TMP/expected.png" \
    || wt_fail "--window: $WT_DIFFERING pixels differ from the title at 2x"
end_game --window

start_in_mode --fullscreen
wt_wait_size "$GAME" $screen_w $screen_h || wt_fail "--fullscreen: the game window is ${WT_W}x${WT_H}"
end_game --fullscreen

alone=$WT_TMP/alone
mkdir -p "$alone"
cp "$exe" "$alone/"
wt_start_game "$alone/$(basename "$exe")" "$build"
GAME=$(wt_find_game) || { cat "$WT_TMP/game.log" >&2; wt_fail "without the dialogs' module: no game window"; }
grep -q 'blastpit-dialogs.so.*starting with the remembered choices' "$WT_TMP/game.log" \
    || { cat "$WT_TMP/game.log" >&2; wt_fail "without the dialogs' module the game does not say why it shows none"; }
end_game "without the dialogs' module"
echo PASS
