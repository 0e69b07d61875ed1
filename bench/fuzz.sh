#!/usr/bin/env bash
# Runs the fuzz targets of the picture loader, the wave reader, the MIDI
# check, the recording check and the replay reader, each for as long as asked, from the committed seeds and dictionaries.
#
#   bench/fuzz.sh [SECONDS [TARGET...]]      TARGET: picture wave midi ogg replay settings packet
#
# SECONDS defaults to 60 per target. New inputs found go to a work folder
# under the fuzz build (never into the committed seeds); a crash or a hang
# is kept there and the script ends with the target's failure code.
# FUZZ_BUILD names the folder the targets were built in (default build/fuzz).
# Exits 77 when the targets were not built (no clang or libFuzzer).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(picture wave midi ogg replay settings packet)
build=${FUZZ_BUILD:-$root/build/fuzz}

status=0
for target in "${targets[@]}"; do
    exe=$build/fuzz_$target
    case $target in
        picture) seeds=png ;;
        *) seeds=$target ;;
    esac
    if [ ! -x "$exe" ]; then
        # The full run installs clang, so there a target not built is a fault.
        if [ "${BLASTPIT_FULL_RUN:-0}" = "1" ]; then
            echo "fuzz $target: not built, though the full run installs clang with libFuzzer" >&2
            exit 1
        fi
        echo "fuzz $target: not built (needs clang with libFuzzer); skipped"
        exit 77
    fi
    work=$build/work/$target
    mkdir -p "$work/corpus" "$work/found"
    # A single allocation above 300 MB is a fault of its own, and so is a
    # single input running for more than ten seconds.
    ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=0 \
        "$exe" -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=300 -rss_limit_mb=2048 \
        -dict="$root/tests/fuzz/$seeds.dict" -artifact_prefix="$work/found/" -print_final_stats=1 \
        "$work/corpus" "$root/tests/fuzz/corpus/$seeds" 2>"$work/log.txt"
    code=$?
    execs=$(grep -m1 '^stat::number_of_executed_units' "$work/log.txt" | awk '{print $2}')
    rate=$(grep -m1 '^stat::average_exec_per_sec' "$work/log.txt" | awk '{print $2}')
    peak=$(grep -m1 '^stat::peak_rss_mb' "$work/log.txt" | awk '{print $2}')
    cov=$(grep -E '^#[0-9]+' "$work/log.txt" | tail -n1 | grep -o 'cov: [0-9]*' || true)
    echo "fuzz $target: ${seconds}s, ${execs:-?} runs (${rate:-?}/s), $cov, peak ${peak:-?} MB, corpus $(ls "$work/corpus" | wc -l) new inputs"
    if [ $code -ne 0 ]; then
        echo "fuzz $target: FAILED (code $code); see $work/log.txt and $work/found/" >&2
        grep -v '^fluidsynth:' "$work/log.txt" | tail -n 30 >&2
        status=$code
    fi
done
exit $status
