#!/usr/bin/env bash
# Makes the locales that the tests run the game in (Japanese, and English as
# a player in the US has it) in a folder of the build, for LOCPATH: no root
# is needed and the machine's own list of locales stays as it is. Their
# sources come with Debian's `locales`.
#   tests/locales.sh FOLDER
set -euo pipefail
out=$1
mkdir -p "$out"
for locale in ja_JP en_US; do
    made=$out/$locale.UTF-8
    [ -f "$made/LC_CTYPE" ] && continue
    if [ ! -f "/usr/share/i18n/locales/$locale" ]; then
        echo "no source for the $locale locale: install the locales package" >&2
        exit 1
    fi
    # Made aside and moved in whole, so that a run cut short leaves none.
    rm -rf "$made.new"
    status=0
    localedef -i "$locale" -f UTF-8 "$made.new" || status=$?
    # 1 is a warning about the source; the locale is made all the same.
    if [ $status -gt 1 ] || [ ! -f "$made.new/LC_CTYPE" ]; then
        echo "localedef could not make $locale.UTF-8 (status $status)" >&2
        exit 1
    fi
    mv "$made.new" "$made"
done
echo "Locales made in $out: $(ls "$out" | tr '\n' ' ')"
