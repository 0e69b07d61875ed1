#!/usr/bin/env bash
# On a Wayland desktop with SDL's own Wayland driver, and no GPU, the game
# draws its title and plays a match on both presentation paths, in a window
# and full screen, and tells the compositor its app id, blastpit. The
# compositor runs in Xvfb as an X client (its headless backend offers no
# seat, on which SDL cannot start).
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

command -v weston >/dev/null || wt_fail "weston is not installed"
wt_start_display 1280x960
export XDG_RUNTIME_DIR="$WT_TMP/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No panel: nothing but the game to click on.
printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n' >"$WT_TMP/weston.ini"
wt_spawn "$WT_TMP/weston.log" weston --backend=x11-backend.so --socket=blastpit-test --width=1024 --height=768 \
    --config="$WT_TMP/weston.ini"
wt_until "$WT_DEADLINE" test -S "$XDG_RUNTIME_DIR/blastpit-test" || { cat "$WT_TMP/weston.log" >&2; wt_fail "weston did not start"; }
# The compositor's output is the one X window on the display.
_wt_output() { xdotool search --classname "^weston-1$" 2>/dev/null | head -n1 | grep .; }
output=$(wt_until "$WT_DEADLINE" _wt_output) || wt_fail "weston shows no output"
output=$(_wt_output)

(cd "$build" && "$dump" "$WT_TMP/title2x.png") || wt_fail "cannot compose the expected frame"
convert "$WT_TMP/title2x.png" -sample 50% "$WT_TMP/title.png"

# _shows_window: the compositor's output holds the 2x title somewhere, pixel
# for pixel; sets AT to where.
_shows_window() {
    import -window "$output" "$WT_TMP/output.png" 2>/dev/null || return 1
    AT=$(python3 - "$WT_TMP/output.png" "$WT_TMP/title2x.png" <<'EOF'
import subprocess, sys
def rgb(path):
    out = subprocess.run(["convert", path, "-depth", "8", "-format", "%w %h\n", "-write", "info:-", "rgb:-"],
                         capture_output=True, check=True).stdout
    size, pixels = out.split(b"\n", 1)
    w, h = map(int, size.split())
    return w, h, pixels
W, H, shot = rgb(sys.argv[1])
w, h, want = rgb(sys.argv[2])
first = want[: w * 3]
start = 0
while (i := shot.find(first, start)) >= 0:
    start = i + 1
    if i % 3:
        continue
    x, y = (i // 3) % W, (i // 3) // W
    if x + w <= W and y + h <= H and all(
        shot[((y + r) * W + x) * 3 : ((y + r) * W + x + w) * 3] == want[r * w * 3 : (r + 1) * w * 3] for r in range(h)):
        print(x, y)
        sys.exit(0)
sys.exit(1)
EOF
)
}

# _shows_full_screen: the output is the title at the full screen's fit
# (1024 x 768 is 3.2x), each band's middle its frame pixel.
_shows_full_screen() {
    import -window "$output" "$WT_TMP/output.png" 2>/dev/null || return 1
    convert "$WT_TMP/output.png" -crop 1024x768+0+0 +repage -sample '320x240!' "$WT_TMP/middles.png"
    [ "$(compare -metric AE "$WT_TMP/middles.png" "$WT_TMP/title.png" null: 2>&1 || true)" = 0 ]
}

_changes() {
    import -window "$output" "$WT_TMP/a.png" 2>/dev/null
    sleep 1.5
    import -window "$output" "$WT_TMP/b.png" 2>/dev/null
    [ "$(compare -metric AE "$WT_TMP/a.png" "$WT_TMP/b.png" null: 2>&1 || true)" != 0 ]
}

for path in direct accelerated; do
    for mode in --window --fullscreen; do
        what="$path, $mode"
        WAYLAND_DISPLAY=blastpit-test SDL_VIDEODRIVER=wayland WAYLAND_DEBUG=client BLASTPIT_PRESENTATION=$path \
            wt_start_game "$exe" "$build" "$mode"
        if [ "$mode" = --window ]; then
            wt_until "$WT_DEADLINE" _shows_window || { tail "$WT_TMP/game.log" >&2; wt_fail "$what: no title drawn"; }
            read -r x y <<<"$AT"
        else
            wt_until "$WT_DEADLINE" _shows_full_screen || { tail "$WT_TMP/game.log" >&2; wt_fail "$what: no title drawn"; }
            x=512 y=384
        fi
        grep -q 'set_app_id("blastpit")' "$WT_TMP/game.log" || wt_fail "$what: the app id is not blastpit"
        grep -q 'no renderer\|graphics' "$WT_TMP/game.log" && wt_fail "$what: the game reports a graphics fault"

        # The keyboard goes to the window under a click; R starts a match,
        # whose clock then moves.
        xdotool mousemove --window "$output" $((x + 8)) $((y + 8))
        sleep 0.3
        xdotool click 1
        sleep 0.3
        xdotool key r
        wt_until "$WT_DEADLINE" _changes || wt_fail "$what: no match plays"
        kill -TERM "$WT_GAME"
        wt_wait_exit
        [ "$WT_EXIT" = 0 ] || wt_fail "$what: exit code $WT_EXIT when asked to end"
    done
done
echo PASS
