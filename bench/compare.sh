#!/usr/bin/env bash
# Runs the game and the least program of its kind (bench/floor) interleaved,
# game, floor, old floor, round after round, each in a fresh Xvfb with a
# light window manager, in a window and in full screen, and prints the
# game's figures beside the floors' (medians of the rounds).
#
# The game (blastpit_bench_match) starts without its dialog (--window or
# --fullscreen) with three computer players and one scripted pad: four
# players in a match. The floor presents the way the game does: when the
# game scales straight into the window's surface (no GPU), the floor uses
# SDL's software renderer on that surface; when the game uses the
# accelerated renderer, so does the floor. "Old floor" is the floor left to
# SDL's default, which without a GPU is OpenGL rasterised by the CPU.
# Every first frame is timed from exec to when it is handed over to the
# window; both wait without spinning.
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

warmup=${BENCH_WARMUP:-9}     # seconds from exec until the match is on
measure=${BENCH_MEASURE:-10}  # seconds of CPU measured in the match
idle=${BENCH_IDLE:-5}         # seconds measured while minimised
computer_players=3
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
threads() { awk '/^Threads:/ {print $2}' "/proc/$1/status"; }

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
start_process() {  # log exe args... (the environment's SDL_* choices go along)
    local log=$1
    shift
    export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$tmp/runtime-$RANDOM$RANDOM"
    export XDG_DATA_HOME="$XDG_RUNTIME_DIR/data" XDG_CONFIG_HOME="$XDG_RUNTIME_DIR/config"
    mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
    (cd "$build" && exec "$@") >"$log" 2>&1 &
    proc=$!
    pids+=($proc)
}
stop_process() {
    kill "$proc" 2>/dev/null || true
    wait "$proc" 2>/dev/null || true
}
wait_line() {  # log word -> prints the line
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
cpu_over() {  # seconds -> CPU % of $proc over that time
    local c0 t0 c1 t1
    c0=$(cpu_ticks $proc) t0=$(now_ms)
    sleep "$1"
    c1=$(cpu_ticks $proc) t1=$(now_ms)
    cpu_percent $((c1 - c0)) $((t1 - t0))
}

# Prints "cpu% peakMB exec_to_first_ms idle_cpu% threads resume_ms worst_interval_ms path".
run_game() {  # mode
    start_display
    local exec_ms
    exec_ms=$(now_ms)
    start_process "$tmp/game.log" "$game_exe" "--$1" --cpu $computer_players
    local first path
    first=$(wait_line "$tmp/game.log" first-frame | awk '{print $2}')
    path=$(wait_line "$tmp/game.log" presentation | awk '{print $2}')
    sleep_until $((exec_ms + warmup * 1000))
    local cpu tasks
    cpu=$(cpu_over "$measure")
    tasks=$(threads $proc)

    local game
    game=$(find_window --classname 'blastpit')
    xdotool windowminimize --sync "$game" >/dev/null 2>&1 || true
    sleep 1
    local idle_cpu
    idle_cpu=$(cpu_over "$idle")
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
    echo "$cpu $((peak / 1024)) $((first - exec_ms)) $idle_cpu $tasks" \
        "$(( $(echo "$resumed" | awk '{print $2}') - back ))" \
        "$(echo "$resumed" | awk '{m = 0; for (i = 4; i <= NF; ++i) if ($i > m) m = $i; print m}') $path"
}

# Prints "cpu% peakMB exec_to_first_ms idle_cpu% threads renderer".
run_floor() {  # mode kind (fair-direct, fair-renderer or old)
    start_display
    local exec_ms args=()
    [ "$1" = fullscreen ] && args+=(--fullscreen)
    exec_ms=$(now_ms)
    if [ "$2" = fair-direct ]; then
        SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
            start_process "$tmp/floor.log" "$floor_exe" "${args[@]}" bgm/BGM01.ogg
    else
        start_process "$tmp/floor.log" "$floor_exe" "${args[@]}" bgm/BGM01.ogg
    fi
    local first name
    first=$(wait_line "$tmp/floor.log" first-frame | awk '{print $2}')
    name=$(wait_line "$tmp/floor.log" renderer | awk '{print $2}')
    sleep_until $((exec_ms + warmup * 1000))
    local cpu tasks
    cpu=$(cpu_over "$measure")
    tasks=$(threads $proc)
    local floor
    floor=$(find_window --name '^floor$')
    xdotool windowminimize --sync "$floor" >/dev/null 2>&1 || true
    sleep 1
    local idle_cpu
    idle_cpu=$(cpu_over "$idle")
    local peak
    peak=$(peak_kb $proc)
    stop_process
    stop_display
    echo "$cpu $((peak / 1024)) $((first - exec_ms)) $idle_cpu $tasks $name"
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a=$1 -v b=$2 'BEGIN {if (b == 0) print "-"; else printf "%.2f", a / b}'; }

for mode in window fullscreen; do
    : >"$tmp/game-$mode"
    : >"$tmp/floor-$mode"
    : >"$tmp/old-$mode"
    for round in $(seq "$rounds"); do
        g=$(run_game $mode)
        path=$(echo "$g" | awk '{print $NF}')
        f=$(run_floor $mode "fair-$path")
        o=$(run_floor $mode old)
        echo "$mode round $round: game cpu% MB exec-to-frame-ms idle-cpu% threads resume-ms worst-interval-ms path: $g" \
            "| floor cpu% MB exec-to-frame-ms idle-cpu% threads renderer: $f | old floor: $o" >&2
        echo "$g" >>"$tmp/game-$mode"
        echo "$f" >>"$tmp/floor-$mode"
        echo "$o" >>"$tmp/old-$mode"
    done
done

column() { awk -v c=$2 '{print $c}' "$tmp/$1" | median; }
word() { awk -v c=$2 '{print $c}' "$tmp/$1" | sort | uniq | paste -sd/; }
echo
for mode in window fullscreen; do
    echo "$mode: the game presents $(word game-$mode 8); the floor through SDL's '$(word floor-$mode 6)' renderer," \
        "the old floor through '$(word old-$mode 6)'"
done
echo
row() {  # label unit game floor
    printf '%-48s %9s%-2s %9s%-2s %7s\n' "$1" "$3" "$2" "$4" "$2" "$(ratio $3 $4)"
}
printf '%-48s %11s %11s %7s\n' "figure (median of $rounds rounds)" game floor ratio
for mode in window fullscreen; do
    row "CPU in a four-player match, $mode" % "$(column game-$mode 1)" "$(column floor-$mode 1)"
done
for mode in window fullscreen; do
    row "peak memory, $mode" MB "$(column game-$mode 2)" "$(column floor-$mode 2)"
done
for mode in window fullscreen; do
    row "exec to first frame, $mode" ms "$(column game-$mode 3)" "$(column floor-$mode 3)"
done
for mode in window fullscreen; do
    row "CPU minimised, $mode" % "$(column game-$mode 4)" "$(column floor-$mode 4)"
done
for mode in window fullscreen; do
    row "threads in play, $mode" "" "$(column game-$mode 5)" "$(column floor-$mode 5)"
done
for mode in window fullscreen; do
    printf '%-48s %9sms %11s %7s\n' "back from minimised to first frame, $mode" "$(column game-$mode 6)" - -
    printf '%-48s %9sms %11s %7s\n' "longest of the next 8 frame intervals, $mode" "$(column game-$mode 7)" - -
done
echo
printf '%-48s %11s %11s %7s\n' "against the old floor (GL in software)" game "old floor" ratio
for mode in window fullscreen; do
    row "CPU in a four-player match, $mode" % "$(column game-$mode 1)" "$(column old-$mode 1)"
done
for mode in window fullscreen; do
    row "peak memory, $mode" MB "$(column game-$mode 2)" "$(column old-$mode 2)"
done
for mode in window fullscreen; do
    row "exec to first frame, $mode" ms "$(column game-$mode 3)" "$(column old-$mode 3)"
done
for mode in window fullscreen; do
    row "threads in play, $mode" "" "$(column game-$mode 5)" "$(column old-$mode 5)"
done
