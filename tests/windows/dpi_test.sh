#!/bin/bash
# The game window on a 150 % screen (144 dpi) under Wine: the process follows each monitor's scale,
# the window sees the 144 dpi, and its client area is the 1344 x 756 pixels it asked for, so the
# 1920 x 1080 picture is scaled once, into those pixels. A copy of the test prefix takes the setting,
# so the other tests keep 96 dpi.
# dpi_test.sh VELMORA_EXE LINUX_EXE SOURCE_DIR
source "$(dirname "$0")/common.sh"
need display
probe=$(dirname "$win_exe")/winprobe.exe
[ -n "${WINEPREFIX:-}" ] && [ -e "$WINEPREFIX/.velmora-ready" ] || skip "no ready Wine prefix (run through make windows-test)"

player=
on_exit() {
    [ -n "$player" ] && kill $player 2>/dev/null
    WINEPREFIX=$scratch/wine144 wineserver -k 2>/dev/null
}

cp -a "$WINEPREFIX" "$scratch/wine144"
export WINEPREFIX=$scratch/wine144
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
    fail "the 144 dpi setting was not taken"
# Read when the prefix's server starts: this one ends first.
wineserver -w

mkdir -p "$scratch/game"
ln -s "$src/rom" "$scratch/game/rom"
cd "$scratch/game"
"$run" "$win_exe" --frames 100000 --seed 2 >out.txt 2>&1 &
player=$!
cd "$src"
client=
for _ in $(seq 1 60); do
    client=$("$run" "$probe" GameWindow client 2>/dev/null | tr -d '\r') && break
    sleep 0.5
done
sleep 1
client=$("$run" "$probe" GameWindow client 2>/dev/null | tr -d '\r')
dpi=$("$run" "$probe" GameWindow dpi 2>/dev/null | tr -d '\r')
awareness=$("$run" "$probe" GameWindow awareness 2>/dev/null | tr -d '\r')
[ "$dpi" = 144 ] && echo "same scale: the window is at 144 dpi" || fail "scale: the window is at $dpi dpi, not 144"
[ "$awareness" = 2 ] && echo "same awareness: per monitor" || fail "awareness: $awareness, not 2 (per monitor)"
if [ "$(cut -d' ' -f3,4 <<<"$client")" = "1344 756" ]; then
    echo "same client: 1344 x 756 pixels ($client)"
else
    fail "client: $client, not 1344 x 756 pixels"
fi
kill $player 2>/dev/null
wait $player 2>/dev/null
player=
exit $failed
