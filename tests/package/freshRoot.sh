#!/bin/bash
# The .deb as a new player meets it: installed with apt-get into a fresh minimal Debian 12 root where
# nothing else was installed by hand, then the installed game started windowed under Xvfb. Its
# screenshot of the title must show what the build tree draws, and it must not fail to load GL.
# freshRoot.sh DEB BUILD_DIR   (BUILD_DIR holds the velmora and pngdiff the picture is compared with)
set -u
deb=$1 build=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")/../.." && pwd)
say() { echo "fresh root: $*"; }
skip() { say "skipped: $*"; exit 0; }
fail() { say "FAIL $*" >&2; exit 1; }

[ -f "$deb" ] || fail "no package at $deb (make package)"
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
[ "$(id -u)" = 0 ] || skip "making a root of its own needs root; run as root to try the .deb on a fresh system"
command -v mmdebstrap >/dev/null 2>&1 || skip "mmdebstrap is not installed (make package-deps)"
command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed (make package-deps)"
[ -x "$build/pngdiff" ] || fail "no $build/pngdiff to compare the pictures with (make build)"

work=$(mktemp -d /var/tmp/velmora-fresh.XXXXXX) || fail "cannot make a scratch folder in /var/tmp"
# Whatever is still mounted inside the root (a run cut short leaves the X socket lent) goes first, and
# the removal never crosses into another file system.
cleanup() {
    awk -v w="$work/" 'index($2, w) == 1 {print $2}' /proc/mounts | sort -r | while read -r m; do umount -l "$m"; done
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
# The mirror this machine's own apt uses; without one mmdebstrap would read a sources list from stdin.
mirror=http://deb.debian.org/debian
[ -f /etc/apt/sources.list.d/debian.sources ] && mirror=/etc/apt/sources.list.d/debian.sources
[ -f /etc/apt/sources.list ] && mirror=/etc/apt/sources.list

# The picture the installed game must show: the build tree's title at the same frame.
(cd "$here" && SDL_VIDEODRIVER=offscreen "$build/velmora" --headless --frames 200 \
    --screenshot "150:$work/expected.png" >"$work/expected.log" 2>&1) ||
    fail "the build tree's game drew no title: $(cat "$work/expected.log")"

name=$(basename "$deb")
start=$(date +%s)
# Inside the root: apt-get installs the .deb as a player would (recommended packages included), and the
# game runs windowed on the test's X server, whose socket is lent to the root for the run. Nothing
# sets its sound driver: with no sound device it must run silent. A game left waiting at a box is ended.
play='cd /root && timeout -k 5 120 /usr/games/velmora --frames 200 --screenshot 150:/root/title.png --trace /root/trace.txt >/root/out.txt 2>&1; echo $? >/root/status.txt'
export work deb mirror name play
cat >"$work/make-root.sh" <<'MAKE_ROOT'
    mmdebstrap --variant=minbase bookworm "$work/root" "$mirror" \
        --customize-hook="copy-in '$deb' /tmp" \
        --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q '/tmp/$name' >'$work/apt.log' 2>&1" \
        --customize-hook="mkdir -p \"\$1/tmp/.X11-unix\" && mount --bind /tmp/.X11-unix \"\$1/tmp/.X11-unix\"" \
        --customize-hook="chroot \"\$1\" env -i HOME=/root PATH=/usr/bin:/bin DISPLAY=$DISPLAY XAUTHORITY=/dev/null sh -c '$play'; umount \"\$1/tmp/.X11-unix\"" \
        --customize-hook="for f in title.png trace.txt out.txt status.txt; do [ -e \"\$1/root/\$f\" ] && cp \"\$1/root/\$f\" '$work/'; done; true" \
        </dev/null >"$work/mmdebstrap.log" 2>&1
MAKE_ROOT
if ! "$here/tests/e2e/ownDisplay.sh" 1920x1080 bash "$work/make-root.sh"; then
    tail -n 30 "$work/apt.log" 2>/dev/null
    tail -n 20 "$work/mmdebstrap.log"
    grep -q "Could not resolve\|Failed to fetch\|Temporary failure" "$work/mmdebstrap.log" "$work/apt.log" 2>/dev/null &&
        skip "the Debian mirror cannot be reached from here, so no fresh root can be made"
    fail "the fresh root with the .deb installed could not be made"
fi
say "root made and $name installed with $(grep -c '^Setting up' "$work/apt.log") packages in $(( $(date +%s) - start )) s"

status=$(cat "$work/status.txt" 2>/dev/null)
[ "$status" != 124 ] || fail "the installed game did not end within 120 s (a box left waiting?): $(cat "$work/out.txt" 2>/dev/null)"
[ "$status" = 0 ] || fail "the installed game exited with status '${status:-none}': $(cat "$work/out.txt" 2>/dev/null)"
if grep -q "Failed loading\|cannot create" "$work/out.txt"; then fail "the installed game could not draw: $(cat "$work/out.txt")"; fi
grep -q "^[0-9]* scene 0$" "$work/trace.txt" || fail "the installed game never entered its title: $(cat "$work/trace.txt")"
[ -s "$work/title.png" ] || fail "the installed game wrote no screenshot: $(cat "$work/out.txt")"
result=$("$build/pngdiff" "$work/expected.png" "$work/title.png" 64 50) ||
    fail "the installed game's title differs from the build tree's: $result"
say "the installed game showed its title windowed ($result)"
