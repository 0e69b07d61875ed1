#!/usr/bin/env bash
# Runs the game (four scripted players) and the floor program interleaved,
# A B A B A B, each in a fresh Xvfb with a light window manager and no GPU,
# in window and in full-screen mode, and prints the game's figures as ratios
# to the floor's (medians of the rounds).
#
# usage: bench/compare.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
game_exe=$build/bench/blastpit_bench_match
floor_exe=$build/bench/blastpit_floor
[ -x "$game_exe" ] && [ -x "$floor_exe" ] || { echo "build $game_exe and $floor_exe first" >&2; exit 1; }
command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null ||
    { echo "needs Xvfb, openbox and xdotool" >&2; exit 1; }

warmup=${BENCH_WARMUP:-9}     # seconds from OK (or exec) until the match is on
measure=${BENCH_MEASURE:-10}  # seconds of CPU measured in the match
idle=${BENCH_IDLE:-5}         # seconds measured while minimised
hz=$(getconf CLK_TCK)
tmp=$(mktemp -d /tmp/blastpit-compare-XXXXXX)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT

now_ms() { date +%s%3N; }
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }

start_display() {
    exec 3>"$tmp/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
    xvfb=$!
    pids+=($xvfb)
    local i
    for i in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
    exec 3>&-
    export DISPLAY=":$(head -n1 "$tmp/display")"
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    pids+=($wm)
    sleep 0.5
}
stop_display() {
    kill "$wm" "$xvfb" 2>/dev/null || true
    wait "$wm" "$xvfb" 2>/dev/null || true
}
start_process() {  # log exe args...
    local log=$1
    shift
    export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$tmp/runtime-$RANDOM"
    export XDG_DATA_HOME="$XDG_RUNTIME_DIR" XDG_CONFIG_HOME="$XDG_RUNTIME_DIR"
    mkdir -p "$XDG_RUNTIME_DIR"
    (cd "$build" && exec "$@") >"$log" 2>&1 &
    proc=$!
    pids+=($proc)
}
stop_process() {
    kill "$proc" 2>/dev/null || true
    wait "$proc" 2>/dev/null || true
}
wait_line() {  # log word -> prints the line's second field
    local i
    for i in $(seq 200); do
        local line
        line=$(grep -m1 "^$2 " "$1" 2>/dev/null || true)
        if [ -n "$line" ]; then echo "$line"; return 0; fi
        sleep 0.05
    done
    echo "$2 not seen in $1" >&2
    return 1
}
find_window() {  # search args...
    local i id
    for i in $(seq 200); do
        id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}
sleep_until() { local left=$(( $1 - $(now_ms) )); [ $left -gt 0 ] && sleep "$(awk -v ms=$left 'BEGIN {print ms / 1000}')" || true; }
cpu_percent() { awk -v t=$1 -v ms=$2 -v hz=$hz 'BEGIN {printf "%.1f", t * 100000 / hz / ms}'; }

# Prints "cpu% peakMB first_ms idle_cpu% resume_ms worst_interval_ms".
run_game() {  # mode
    start_display
    start_process "$tmp/game.log" "$game_exe"
    local dialog
    dialog=$(find_window --name '^起動オプション$') || { echo "no dialog" >&2; return 1; }
    xdotool mousemove --window "$dialog" 4 4 click 1 >/dev/null 2>&1 || true
    xdotool windowfocus --sync "$dialog" >/dev/null 2>&1 || true
    sleep 0.3
    [ "$1" = window ] && xdotool key --delay 100 Tab Tab Tab Down && sleep 0.2
    local ok
    ok=$(now_ms)
    xdotool key Return
    local first
    first=$(wait_line "$tmp/game.log" first-frame | awk '{print $2}')
    sleep_until $((ok + warmup * 1000))
    local c0 t0 c1 t1
    c0=$(cpu_ticks $proc) t0=$(now_ms)
    sleep "$measure"
    c1=$(cpu_ticks $proc) t1=$(now_ms)
    local cpu
    cpu=$(cpu_percent $((c1 - c0)) $((t1 - t0)))

    local game
    game=$(find_window --classname 'blastpit')
    xdotool windowminimize --sync "$game" >/dev/null 2>&1 || true
    sleep 1
    c0=$(cpu_ticks $proc) t0=$(now_ms)
    sleep "$idle"
    c1=$(cpu_ticks $proc) t1=$(now_ms)
    local idle_cpu
    idle_cpu=$(cpu_percent $((c1 - c0)) $((t1 - t0)))
    local back
    back=$(now_ms)
    xdotool windowactivate "$game" >/dev/null 2>&1 || true
    local resumed i
    for i in $(seq 200); do
        resumed=$(awk -v t=$back '$1 == "resumed" && $2 >= t' "$tmp/game.log" | head -n1)
        [ -n "$resumed" ] && break
        sleep 0.05
    done
    [ -n "$resumed" ] || { echo "no frames after the window came back" >&2; return 1; }
    local peak
    peak=$(peak_kb $proc)
    stop_process
    stop_display
    echo "$cpu $((peak / 1024)) $((first - ok)) $idle_cpu $(( $(echo "$resumed" | awk '{print $2}') - back )) $(echo "$resumed" | awk '{m = 0; for (i = 4; i <= NF; ++i) if ($i > m) m = $i; print m}')"
}

# Prints "cpu% peakMB first_ms".
run_floor() {  # mode
    start_display
    local exec_ms
    exec_ms=$(now_ms)
    if [ "$1" = window ]; then
        start_process "$tmp/floor.log" "$floor_exe" bgm/BGM01.mid
    else
        start_process "$tmp/floor.log" "$floor_exe" --fullscreen bgm/BGM01.mid
    fi
    local first
    first=$(wait_line "$tmp/floor.log" first-frame | awk '{print $2}')
    sleep_until $((exec_ms + warmup * 1000))
    local c0 t0 c1 t1
    c0=$(cpu_ticks $proc) t0=$(now_ms)
    sleep "$measure"
    c1=$(cpu_ticks $proc) t1=$(now_ms)
    local peak
    peak=$(peak_kb $proc)
    stop_process
    stop_display
    echo "$(cpu_percent $((c1 - c0)) $((t1 - t0))) $((peak / 1024)) $((first - exec_ms))"
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a=$1 -v b=$2 'BEGIN {printf "%.2f", a / b}'; }

for mode in window fullscreen; do
    : >"$tmp/game-$mode" >"$tmp/floor-$mode"
    for round in $(seq "$rounds"); do
        g=$(run_game $mode)
        f=$(run_floor $mode)
        echo "$mode round $round: game cpu% MB ok-to-frame-ms idle-cpu% resume-ms worst-interval-ms: $g | floor cpu% MB exec-to-frame-ms: $f" >&2
        echo "$g" >>"$tmp/game-$mode"
        echo "$f" >>"$tmp/floor-$mode"
    done
done

column() { awk -v c=$2 '{print $c}' "$tmp/$1" | median; }
echo
printf '%-44s %10s %10s %8s\n' "figure (median of $rounds rounds)" game floor ratio
for mode in window fullscreen; do
    gc=$(column game-$mode 1) fc=$(column floor-$mode 1)
    printf '%-44s %9s%% %9s%% %8s\n' "CPU in a four-player match, $mode" "$gc" "$fc" "$(ratio $gc $fc)"
done
for mode in window fullscreen; do
    gm=$(column game-$mode 2) fm=$(column floor-$mode 2)
    printf '%-44s %8sMB %8sMB %8s\n' "peak memory, $mode" "$gm" "$fm" "$(ratio $gm $fm)"
done
for mode in window fullscreen; do
    gf=$(column game-$mode 3) ff=$(column floor-$mode 3)
    printf '%-44s %8sms %8sms %8s\n' "OK (game) / exec (floor) to first frame, $mode" "$gf" "$ff" "$(ratio $gf $ff)"
done
for mode in window fullscreen; do
    gi=$(column game-$mode 4) fc=$(column floor-$mode 1)
    printf '%-44s %9s%% %9s%% %8s\n' "CPU minimised (floor: in play), $mode" "$gi" "$fc" "$(ratio $gi $fc)"
done
for mode in window fullscreen; do
    printf '%-44s %8sms %10s %8s\n' "back from minimised to first frame, $mode" "$(column game-$mode 5)" - -
    printf '%-44s %8sms %10s %8s\n' "longest of the next 8 frame intervals, $mode" "$(column game-$mode 6)" - -
done
