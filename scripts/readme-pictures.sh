#!/usr/bin/env bash
# The README's pictures, made from the game's own composed frames: the title,
# a screenshot and a short animation of a scripted match, and the items.
#   scripts/readme-pictures.sh BUILD_DIR          writes them into docs/
#   scripts/readme-pictures.sh --check BUILD_DIR  fails when docs/ is stale
set -euo pipefail
check=
if [ "${1:-}" = --check ]; then
    check=1
    shift
fi
build=$(cd "$1" && pwd)
docs=$(cd "$(dirname "$0")/.." && pwd)/docs
tmp=$(mktemp -d /tmp/blastpit-readme-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/frames" "$tmp/docs/items"

(cd "$build" && ./tools/blastpit_readme_frames "$tmp/frames")

# Pixels doubled, as the game shows them in its window; no time stamps, so
# the same frames always give the same files.
png() { convert "$1" -sample "$2" -strip -define png:exclude-chunks=date,time "$3"; }
png "$tmp/frames/title.ppm" 200% "$tmp/docs/title.png"
png "$tmp/frames/options.ppm" 200% "$tmp/docs/options.png"
png "$tmp/frames/screenshot.ppm" 200% "$tmp/docs/screenshot.png"
for item in "$tmp"/frames/item_*.pam; do
    name=$(basename "$item" .pam)
    png "$item" 200% "$tmp/docs/items/${name#item_}.png"
done
# Every tenth frame of 8 ms: 80 ms each. The frames hold fewer than 256
# colours, so the GIF loses nothing.
convert -delay 8 -loop 0 "$tmp"/frames/play_*.ppm -sample 200% -layers Optimize "$tmp/docs/play.gif"

if [ -z "$check" ]; then
    mkdir -p "$docs/items"
    cp "$tmp"/docs/*.png "$tmp"/docs/*.gif "$docs/"
    cp "$tmp"/docs/items/*.png "$docs/items/"
    exit 0
fi

# Stale when any picture differs in a pixel or a frame, or one is missing.
pixels() { convert "$1" -coalesce rgba:- | sha256sum; identify "$1" | wc -l; }
stale=()
for made in "$tmp"/docs/*.* "$tmp"/docs/items/*.png; do
    kept=$docs/${made#"$tmp/docs/"}
    if [ ! -f "$kept" ] || [ "$(pixels "$made")" != "$(pixels "$kept")" ]; then
        stale+=("docs/${kept#"$docs/"}")
    fi
done
for kept in "$docs"/*.png "$docs"/*.gif "$docs"/items/*.png; do
    [ -f "$kept" ] || continue
    [ -f "$tmp/docs/${kept#"$docs/"}" ] || stale+=("docs/${kept#"$docs/"} (no longer made)")
done
if [ ${#stale[@]} -gt 0 ]; then
    echo "The README's pictures are stale: ${stale[*]}" >&2
    echo "Make them again with: scripts/readme-pictures.sh build" >&2
    exit 1
fi
echo "The README's pictures are current."
