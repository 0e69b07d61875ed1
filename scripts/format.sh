#!/usr/bin/env bash
# Lays out every C++ source of the repository as .clang-format says; with
# --check it changes nothing and fails, naming each place, where a file differs.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
[ "${1:-}" = "--check" ] && check=true

if ! command -v clang-format >/dev/null 2>&1; then
    echo "clang-format is needed (Debian package clang-format)" >&2
    exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi

if $check; then
    clang-format --dry-run --Werror "${files[@]}"
else
    clang-format -i "${files[@]}"
fi
