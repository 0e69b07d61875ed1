#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLASTPIT_TESTS=OFF -DBLASTPIT_BENCH=OFF >/dev/null
cmake --build build -j"$jobs" --target blastpit blastpit_data
exec ./build/blastpit
