#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: the unit,
# scenario and whole-program tests, and the real-window tests under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

# The one code layout (.clang-format); BLASTPIT_FORMAT_CHECK=0 skips the check.
if [ "${BLASTPIT_FORMAT_CHECK:-1}" = "1" ]; then
    scripts/format.sh --check
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLASTPIT_TESTS=ON -DBLASTPIT_BENCH=ON
cmake --build build -j"$jobs"

cd build
# Every prerequisite is installed by now: a test skipped for want of one fails.
export BLASTPIT_FULL_RUN=1
# One virtual display for the tests that need one (the dialog tests); the
# real-window tests start displays of their own.
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    ctest --output-on-failure -j"$jobs" --timeout 300
