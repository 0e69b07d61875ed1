#!/usr/bin/env bash
# The Debian package: built from this tree, its dependencies resolvable on
# this release, its desktop files valid, and the game unpacked from it starts
# from another working directory and shows its title. Nothing is installed on
# the system.
exe=$1 build=$2 dump=$3
. "$(dirname "$0")/lib.bash"

cpack -G DEB -B "$WT_TMP/pkg" --config "$build/CPackConfig.cmake" >"$WT_TMP/cpack.log" 2>&1 \
    || { cat "$WT_TMP/cpack.log" >&2; wt_fail "cpack could not build the package"; }
deb=$(ls "$WT_TMP"/pkg/blastpit_*.deb) || wt_fail "no package written"

apt-get install --simulate "$deb" >"$WT_TMP/apt.log" 2>&1 \
    || { cat "$WT_TMP/apt.log" >&2; wt_fail "the package's dependencies do not resolve"; }
grep -q '^Inst blastpit ' "$WT_TMP/apt.log" || { cat "$WT_TMP/apt.log" >&2; wt_fail "apt would not install the package"; }
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libpng16-16 libgtk-3-0 libvorbis0a libogg0 fonts-ipafont-gothic; do
    [[ "$depends" == *"$needed"* ]] || wt_fail "the package does not depend on $needed ($depends)"
done
# The tunes are recordings: the synthesiser's soundfont is only for building.
[[ "$depends" != *soundfont* ]] || wt_fail "the package still depends on a soundfont ($depends)"

# A distribution's reviewers run lintian first: no error, no warning, and
# none of its notes on an unhardened or unstripped executable.
lintian -I --pedantic "$deb" >"$WT_TMP/lintian.log" 2>&1 || true
grep -v 'running with root privileges' "$WT_TMP/lintian.log" >"$WT_TMP/lintian-tags.log" || true
if grep -qE '^(E|W): |hardening-no-|binary-has-unneeded-section|no-copyright-file|no-changelog' "$WT_TMP/lintian-tags.log"; then
    cat "$WT_TMP/lintian-tags.log" >&2
    wt_fail "lintian finds faults in the package"
fi
grep -q 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/blastpit/copyright) \
    || wt_fail "the copyright file is not in the machine-readable format"
changelog_version=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/blastpit/changelog.gz | gzip -dc |
    sed -n '1s/^blastpit (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$(dpkg-deb -f "$deb" Version)" ] \
    || wt_fail "the changelog's newest entry is $changelog_version, the package $(dpkg-deb -f "$deb" Version)"

[[ "$(dpkg-deb -f "$deb" Recommends)" == *libdecor-0-plugin-1-cairo* ]] \
    || wt_fail "the package does not recommend the window-decoration plugin"

root=$WT_TMP/root
dpkg-deb -x "$deb" "$root"
game=$root/usr/games/blastpit
[ -x "$game" ] || wt_fail "no executable in /usr/games"
[ -f "$root/usr/lib/games/blastpit/blastpit-dialogs.so" ] || wt_fail "no dialogs' module in /usr/lib/games/blastpit"
[ -f "$root/usr/share/games/blastpit/img/title.png" ] || wt_fail "no pictures in /usr/share/games/blastpit"
for n in 0 1 2 3 4 5; do
    for kind in mid ogg; do
        cmp -s "$build/bgm/BGM0$n.$kind" "$root/usr/share/games/blastpit/bgm/BGM0$n.$kind" \
            || wt_fail "bgm/BGM0$n.$kind is not installed as the build made it"
    done
done

desktop-file-validate "$root/usr/share/applications/blastpit.desktop" || wt_fail "the desktop entry is not valid"
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net --pedantic "$metainfo" || wt_fail "the AppStream metainfo is not valid"
grep -q '<launchable type="desktop-id">blastpit.desktop</launchable>' "$metainfo" \
    || wt_fail "the metainfo does not name the desktop entry"
manual=$root/usr/share/man/man6/blastpit.6.gz
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >"$WT_TMP/manual.txt")
[ -z "$warnings" ] || wt_fail "the manual page has faults: $warnings"
grep -q -- '--fullscreen' "$WT_TMP/manual.txt" || wt_fail "the manual page does not show the options"
# The icon at every size of the hicolor theme, as the build drew it.
for size in 16 32 48 64 128 256; do
    cmp -s "$build/resources/icons/${size}x$size/blastpit.png" \
        "$root/usr/share/icons/hicolor/${size}x$size/apps/blastpit.png" || wt_fail "the ${size}x$size icon is not installed"
done

# Started from a folder with no data of its own, the unpacked game finds
# its pictures beside itself and shows the title.
elsewhere=$WT_TMP/elsewhere
mkdir -p "$elsewhere"
wt_start_display 1280x960
wt_start_game "$game" "$elsewhere"
dialog=$(wt_find_window "起動オプション") || { cat "$WT_TMP/game.log" >&2; wt_fail "no options dialog"; }
wt_focus "$dialog"
xdotool key Return
shown=$(wt_find_game) || { cat "$WT_TMP/game.log" >&2; wt_fail "no game window"; }
(cd "$build" && "$dump" "$WT_TMP/frame2x.png") || wt_fail "cannot compose the expected frame"
convert "$WT_TMP/frame2x.png" -sample 200% "$WT_TMP/expected.png"
wt_wait_picture root "$WT_TMP/screen.png" "$WT_TMP/expected.png" \
    || wt_fail "$WT_DIFFERING pixels of the unpacked game's title differ from the composed frame"
wt_focus "$shown"
xdotool key Escape
wt_wait_exit
[ "$WT_EXIT" = 0 ] || wt_fail "exit code $WT_EXIT after Escape"
echo "PASS"
