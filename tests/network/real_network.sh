#!/usr/bin/env bash
# Real game processes, each in a network namespace of its own, playing one
# session online over a link that delays, jitters, loses and once cuts their
# packets; every machine's replay must verify and be the same file.
#   real_network.sh BLASTPIT BUILD_FOLDER
#
# Each machine's link runs through a hub and a wire filter (the kernel has no
# delaying queue here), loss and the cut come from nftables in the machine's
# own namespace. Addresses are 10.77.0.0/24, inside the namespaces only.
set -euo pipefail

exe=$1
build=$2
skip() {
    echo "SKIPPED: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "network namespaces need root"
ip netns list >/dev/null 2>&1 || skip "ip netns is unavailable"
for tool in vde_switch:vde2 wirefilter:vde2 nft:nftables; do
    command -v "${tool%%:*}" >/dev/null || {
        echo "FAILED: ${tool%%:*} is missing: apt-get install ${tool#*:}" >&2
        exit 1
    }
done
# A namespace of one's own may be refused even to root (inside a container).
probe="bpprobe$$"
ip netns add "$probe" 2>/dev/null || skip "no network namespace can be made here"
ip netns delete "$probe"

tag="bp$$"
net="$tag-net"
tmp=$(mktemp -d /tmp/blastpit-network-XXXXXX)
game_pids=()
hosts=()
watcher=""

cleanup() {
    local pid file
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null || true
    for pid in "${game_pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    sleep 0.3
    for pid in "${game_pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    # The hubs and wire filters, by the ids they wrote down.
    for file in "$tmp"/*.pid; do
        [ -f "$file" ] || continue
        pid=$(cat "$file")
        case $file in
        *filter*.pid) kill -TERM -- "-$pid" 2>/dev/null || true ;;
        *) kill -TERM "$pid" 2>/dev/null || true ;;
        esac
    done
    for ns in "${hosts[@]}" "$net"; do
        ip netns delete "$ns" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

at() { ip netns exec "$1" "${@:2}"; }

# Machine k (1..count) at 10.77.0.k, its link delayed by delay_ms+jitter_ms
# each way through its filter: a round trip between two machines crosses
# two filters twice.
build_network() {
    local count=$1 delay=$2 jitter=$3 k j
    ip netns add "$net"
    at "$net" ip link set lo up
    at "$net" ip link add br0 type bridge
    at "$net" ip link set br0 up
    for ((k = 1; k <= count; k++)); do
        local host="$tag-h$k"
        hosts+=("$host")
        ip netns add "$host"
        at "$host" ip link set lo up
        at "$net" ip link add "v$k" type veth peer name eth0 netns "$host"
        at "$host" ip addr add "10.77.0.$k/24" dev eth0
        at "$host" ip link set eth0 address "02:77:00:00:00:0$k"
        at "$host" ip link set eth0 up
        at "$net" ip link add "br$k" type bridge
        at "$net" ip link set "v$k" master "br$k"
        at "$net" ip link set "v$k" up
        at "$net" ip link set "br$k" up
        local dir="$tmp/vde$k"
        at "$net" vde_switch --daemon --hub --tap "ta$k" --sock "$dir" --pidfile "$tmp/hub$k.pid" \
            </dev/null >"$tmp/hub$k.log" 2>&1
        local delay_arg=""
        [ "$delay" -gt 0 ] && delay_arg="-d $delay+$jitter"
        at "$net" setsid -f sh -c "echo \$\$ > $tmp/filter$k.pid; sleep infinity | wirefilter -v $dir:tap://tb$k $delay_arg" \
            </dev/null >"$tmp/filter$k.log" 2>&1
        local i
        for i in $(seq 50); do
            at "$net" ip link show "ta$k" >/dev/null 2>&1 && at "$net" ip link show "tb$k" >/dev/null 2>&1 && break
            sleep 0.1
        done
        at "$net" ip link set "ta$k" master "br$k"
        at "$net" ip link set "ta$k" up
        at "$net" ip link set "tb$k" master br0
        at "$net" ip link set "tb$k" up
    done
    # Static neighbours: no ARP to lose or to wait for through the filters.
    for ((k = 1; k <= count; k++)); do
        for ((j = 1; j <= count; j++)); do
            [ "$j" -eq "$k" ] && continue
            at "$tag-h$k" ip neigh replace "10.77.0.$j" lladdr "02:77:00:00:00:0$j" dev eth0 nud permanent
        done
    done
}

take_down_network() {
    local file pid
    for file in "$tmp"/filter*.pid "$tmp"/hub*.pid; do
        [ -f "$file" ] || continue
        pid=$(cat "$file")
        case $file in
        *filter*.pid) kill -TERM -- "-$pid" 2>/dev/null || true ;;
        *) kill -TERM "$pid" 2>/dev/null || true ;;
        esac
        rm -f "$file"
    done
    for ns in "${hosts[@]}" "$net"; do
        ip netns delete "$ns" 2>/dev/null || true
    done
    hosts=()
}

# Every packet a machine receives is lost at this rate.
add_loss() {
    local count=$1 percent=$2 k
    for ((k = 1; k <= count; k++)); do
        at "$tag-h$k" nft -f - <<EOF
table inet blastpit_loss {
    chain input {
        type filter hook input priority 0; policy accept;
        meta l4proto udp numgen random mod 100 < $percent drop
    }
}
EOF
    done
}

# The host hears nothing for a while.
cut_host_for() {
    at "$tag-h1" nft -f - <<EOF
table inet blastpit_cut {
    chain input {
        type filter hook input priority 0; policy drop;
    }
}
EOF
    sleep "$1"
    at "$tag-h1" nft delete table inet blastpit_cut
}

# How long this machine at worst kept the test itself from running: a clock
# that wakes every 100 ms writes down the most it woke late. A game process
# that the others lose says how long it went without looking at the network;
# this tells whether the whole machine stalled meanwhile.
watch_held_up() {
    local out=$1 worst=0 before now late
    echo 0 >"$out"
    before=$(date +%s%N)
    while :; do
        sleep 0.1
        now=$(date +%s%N)
        late=$(((now - before) / 1000000 - 100))
        if [ "$late" -gt "$worst" ]; then
            worst=$late
            echo "$worst" >"$out"
        fi
        before=$now
    done
}

# The host's pad waits for the joiners, starts, walks about while the
# computer players play, then pauses and quits from the menu, which ends the
# session on every machine at the same frame.
walk=$(printf 'left,up,right,down,%.0s' $(seq 1 5))
host_pad="$(printf 'left,%.0s' $(seq 1 12))south,${walk}start,down,down,south,up,south"
pad_start_s=6 # the start press comes about this long after the host's

# play NAME COUNT DELAY_MS JITTER_MS LOSS_PERCENT CUT_S
play() {
    local name=$1 count=$2 delay=$3 jitter=$4 loss=$5 cut=$6 k
    local began=$SECONDS
    mkdir -p "$tmp/$name"
    watch_held_up "$tmp/$name/held.txt" &
    watcher=$!
    build_network "$count" "$delay" "$jitter"
    [ "$loss" -gt 0 ] && add_loss "$count" "$loss"
    game_pids=()
    for ((k = 1; k <= count; k++)); do
        local home="$tmp/$name/m$k"
        mkdir -p "$home/run" "$home/config" "$home/data"
        chmod 700 "$home/run"
        local args=(--join 10.77.0.1) pad=""
        if [ "$k" -eq 1 ]; then
            args=(--host --cpu $((4 - count)))
            pad=$host_pad
        fi
        (cd "$build" && exec ip netns exec "$tag-h$k" env -u DISPLAY -u WAYLAND_DISPLAY \
            SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$home/run" \
            XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" BLASTPIT_TEST_JOYPAD="$pad" \
            timeout 60 "$exe" "${args[@]}" --players 1) >"$home/out.txt" 2>&1 &
        game_pids+=($!)
        [ "$k" -eq 1 ] && sleep 0.5
    done
    if [ "$cut" -gt 0 ]; then
        sleep $((pad_start_s + 3))
        cut_host_for "$cut"
    fi
    local failed=0 status
    for ((k = 1; k <= count; k++)); do
        status=0
        wait "${game_pids[k - 1]}" || status=$?
        if [ "$status" -ne 0 ]; then
            echo "FAILED: $name: machine $k ended with $status" >&2
            failed=1
        fi
    done
    game_pids=()
    take_down_network
    local first="" replay
    for ((k = 1; k <= count; k++)); do
        local home="$tmp/$name/m$k"
        sed "s/^/  $name m$k: /" "$home/out.txt"
        replay=$(find "$home/data/blastpit/replays" -name '*.replay' 2>/dev/null)
        if [ "$(echo "$replay" | grep -c .)" -ne 1 ]; then
            echo "FAILED: $name: machine $k kept no single replay" >&2
            failed=1
            continue
        fi
        if ! (cd "$build" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$home/run" \
            XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" timeout 60 "$exe" --replay "$replay" --verify) \
            >"$home/verify.txt" 2>&1; then
            echo "FAILED: $name: machine $k's replay does not verify: $(cat "$home/verify.txt")" >&2
            failed=1
        fi
        if [ -z "$first" ]; then
            first=$replay
        elif ! cmp -s "$first" "$replay"; then
            echo "FAILED: $name: machine $k's replay differs from the host's" >&2
            failed=1
        fi
    done
    [ -n "$first" ] && echo "  $name: $(cat "$tmp/$name/m1/verify.txt")"
    kill "$watcher" 2>/dev/null || true
    watcher=""
    local held
    held=$(cat "$tmp/$name/held.txt")
    echo "  $name: the machine held the test itself up $held ms at most"
    if [ "$failed" -ne 0 ] && [ "$held" -ge 1000 ]; then
        echo "FAILED: $name: meanwhile this machine stopped running the test for $held ms at once: its processes" \
            "were likely starved of processor time (see above how long each went without looking at the network)" >&2
    fi
    echo "$name: $([ $failed -eq 0 ] && echo passed || echo FAILED) in $((SECONDS - began)) s"
    return $failed
}

# name machines delay-per-filter jitter loss% cut-seconds; at two filters
# each way the round trip is four times the delay.
cases=(
    "two-direct 2 0 0 0 0"
    "two-50ms 2 12 3 2 0"
    "two-150ms 2 37 5 2 0"
    "three-150ms-cut 3 37 5 2 2"
    "four-150ms 4 37 5 2 0"
)
failures=0
for row in "${cases[@]}"; do
    # shellcheck disable=SC2086
    play $row || failures=$((failures + 1))
done
[ "$failures" -eq 0 ] || {
    echo "FAILED: $failures of ${#cases[@]} cases" >&2
    exit 1
}
echo "all ${#cases[@]} cases passed"
