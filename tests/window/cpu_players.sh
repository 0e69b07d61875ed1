#!/usr/bin/env bash
# One keyboard player and three computer players in a real window: the match
# starts from the title with the keyboard player's bomb key, and the computer
# players leave their corners and drop bombs while the keyboard player only
# watches.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

wt_start_display 1024x768
wt_start_game "$exe" "$build" --cpu 3 --window
game=$(wt_find_game) || wt_fail "no game window"
wt_title_shown "$game"
wt_focus "$game"
# R is the first keyboard player's bomb key: it confirms the title menu.
xdotool keydown r
sleep 0.2
xdotool keyup r

shot() { import -window "$game" "$WT_TMP/$1.png" || wt_fail "cannot take picture $1"; }

# colours IMAGE [CROP]: the opaque colours of a picture, one #RRGGBB a line.
colours() {
    convert "$1" ${2:+-crop "$2" +repage} -unique-colors txt:- 2>/dev/null |
        grep -o '#[0-9A-F]\{6\}\(FF\)\?\b' | cut -c1-7 | sort -u
}

# The stage introduction takes 3.6 s and the countdown 5 s; during the
# countdown everybody stands in his corner, drawn every frame.
sleep 6.5
shot ready
colours "$WT_TMP/ready.png" >"$WT_TMP/field.colours"
[ -s "$WT_TMP/field.colours" ] || wt_fail "the countdown shows nothing"

# Colours that only a bomb or a blast brings onto the field: those of the
# bomb picture that neither the field at the countdown, nor a player in any
# pose, nor an item shows.
for picture in boomman item; do colours "$build/img/$picture.png"; done | sort -u - "$WT_TMP/field.colours" >"$WT_TMP/other.colours"
colours "$build/img/boomdan.png" | comm -23 - "$WT_TMP/other.colours" >"$WT_TMP/bomb.colours"
[ -s "$WT_TMP/bomb.colours" ] || wt_fail "bombs and blasts look like the field; nothing to find them by"

# corner NAME COL ROW: the 2x picture of a start cell, sprite included.
corner() { convert "$WT_TMP/$1.png" -crop "32x48+$((2 * (24 + 16 * $2)))+$((2 * (40 + 16 * $3)))" +repage "$WT_TMP/$1-$2-$3.png"; }
cpu_corners=("16 10" "16 0" "0 10")
for c in "${cpu_corners[@]}"; do corner ready $c; done

# Past the first four seconds of play, when nobody blinks any more.
sleep 7
left=(no no no)
bombs=no
i=0 end=$((SECONDS + WT_DEADLINE))
while ((SECONDS < end)); do
    i=$((i + 1))
    shot "play$i"
    for k in 0 1 2; do
        corner "play$i" ${cpu_corners[$k]}
        differing=$(compare -metric AE "$WT_TMP/ready-${cpu_corners[$k]// /-}.png" \
            "$WT_TMP/play$i-${cpu_corners[$k]// /-}.png" null: 2>&1 || true)
        [ "$differing" != 0 ] && left[$k]=yes
    done
    if colours "$WT_TMP/play$i.png" | comm -12 - "$WT_TMP/bomb.colours" | grep -q .; then
        bombs=yes
    fi
    [ "${left[*]}" = "yes yes yes" ] && [ $bombs = yes ] && break
    sleep 0.5
done
kill -0 "$WT_GAME" 2>/dev/null || wt_fail "the game ended during the match"
for k in 0 1 2; do
    [ "${left[$k]}" = yes ] || wt_fail "the computer player at ${cpu_corners[$k]} never left his corner"
done
[ $bombs = yes ] || wt_fail "no bomb or blast was seen"

wt_focus "$game"
wt_quit_match
wt_wait_exit
[ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after quitting from the pause menu"
echo PASS
