#!/usr/bin/env bash
# po/blastpit.pot: the texts of the start-up dialog and the message boxes,
# taken from the sources by xgettext, for the translators.
#   scripts/translations.sh          writes po/blastpit.pot
#   scripts/translations.sh --check  fails when it is stale, or when a
#                                    language in po/ leaves a text of it
#                                    untranslated
set -euo pipefail
check=
if [ "${1:-}" = --check ]; then
    check=1
fi
cd "$(dirname "$0")/.."
tmp=$(mktemp -d /tmp/blastpit-pot-XXXXXX)
trap 'rm -rf "$tmp"' EXIT

mapfile -t sources < <(LC_ALL=C ls app/*.cpp resources/*.ui)
# File names without line numbers, so that an edit elsewhere in a file
# leaves the template as it is.
xgettext --from-code=UTF-8 --keyword=_ --keyword=N_ --add-comments=TRANSLATORS: \
    --add-location=file --package-name=blastpit --msgid-bugs-address=blastpit@example.org \
    --copyright-holder="BLASTPIT developers" -o "$tmp/blastpit.pot" "${sources[@]}" 2>"$tmp/xgettext.log" ||
    { cat "$tmp/xgettext.log" >&2; exit 1; }
# Its own rules for GtkBuilder files are the ones it ships; it says so each time.
grep -v "fallback ITS rule file" "$tmp/xgettext.log" >&2 || true

# The date it was made is no change.
texts() { grep -v '^"POT-Creation-Date:' "$1"; }
pot=po/blastpit.pot
if [ -z "$check" ]; then
    if [ ! -f "$pot" ] || ! cmp -s <(texts "$tmp/blastpit.pot") <(texts "$pot"); then
        cp "$tmp/blastpit.pot" "$pot"
        echo "Wrote $pot"
    fi
    exit 0
fi

failed=0
if [ ! -f "$pot" ] || ! cmp -s <(texts "$tmp/blastpit.pot") <(texts "$pot"); then
    diff <(texts "$pot" 2>/dev/null) <(texts "$tmp/blastpit.pot") >&2 || true
    echo "$pot is stale: make it again with 'cmake --build build --target blastpit_pot'" >&2
    failed=1
fi
for po in po/*.po; do
    [ -f "$po" ] || continue
    # Every text translated, none left fuzzy.
    if ! msgcmp "$po" "$tmp/blastpit.pot" 2>"$tmp/msgcmp.log"; then
        cat "$tmp/msgcmp.log" >&2
        echo "$po leaves texts untranslated: 'msgmerge --update $po $pot', then translate them" >&2
        failed=1
    fi
done
[ $failed = 0 ] && echo "po/blastpit.pot is current and every language translates it."
exit $failed
