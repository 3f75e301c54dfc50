#!/bin/bash
# Keys let go of while a message box is up, under Wine with the real MessageBoxW. In the editor
# Ctrl+Shift saves and shows "セーブしました"; the player lets go of both keys while the box is up, so
# the game window never sees the releases, and answers it. The box lets go of what was held when it
# closes: the game saves once, and its recording (one answer, no releases) replayed by the Windows and
# the Linux build saves once as well.
# msgbox_keys_test.sh VELMORA_EXE LINUX_EXE SOURCE_DIR
source "$(dirname "$0")/common.sh"
need linux display xdotool

# A folder the editor saves into: rom\ and the map sources.
lay() {
    local dir=$scratch/$1
    mkdir -p "$dir/data"
    ln -s "$src/rom" "$dir/rom"
    cp "$src/data/gameMap_dataFile.h" "$src/data/gameMap_dataFile.cpp" "$dir/data/"
    echo "$dir"
}
saves() { grep -c ' save$' "$1" 2>/dev/null; }

dir=$(lay live)
(cd "$dir" && VELMORA_WINE_TIMEOUT=90 "$run" "$win_exe" --editor --frames 600 --record rec.replay --trace trace.txt \
    >out.txt 2>&1; echo $? >status) &
player=$!
# The trace is written at the end; the windows say how far the session is.
box() { xdotool search --name '^ $' 2>/dev/null | head -n 1; }
for _ in $(seq 1 120); do
    win=$(xdotool search --name 'DirectX Velmora' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    sleep 0.5
done
if [ -z "$win" ]; then
    fail "no game window"; wait $player; exit 1
fi
sleep 3
# Wine activates its unmanaged windows by a click, not by the X focus alone: a right click on the
# empty top of the board (it erases nothing) makes the game window the active one, not the editor's.
xdotool mousemove --window "$win" 1200 80 click 3
sleep 0.5
xdotool keydown Control_L; sleep 0.3; xdotool keydown Shift_L
for _ in $(seq 1 40); do
    [ -n "$(box)" ] && break
    sleep 0.25
done
[ -n "$(box)" ] || fail "no box after Ctrl+Shift"
# The box is up: both keys let go of there, then it is answered.
sleep 1
xdotool keyup Shift_L; sleep 0.2; xdotool keyup Control_L; sleep 0.5
xdotool key Return
sleep 3
# A box that comes again is answered until the session ends (or its time is up).
while kill -0 $player 2>/dev/null; do
    [ -n "$(box)" ] && xdotool key Return
    sleep 0.5
done
wait $player

if [ "$(cat "$dir/status")" != 0 ]; then
    fail "the session ended with status $(cat "$dir/status") (a second box left waiting?)"
fi
if [ "$(saves "$dir/trace.txt")" != 1 ]; then
    fail "the session saved $(saves "$dir/trace.txt") times"; grep -E 'save|msgbox' "$dir/trace.txt" | head -n 5
else
    echo "same session: saved once"
fi
grep -q " msgbox \" \" \"セーブしました\" ok$" "$dir/trace.txt" || fail "the box was not answered"

# The recording replayed: once by either build, with the same trace.
for build in windows linux; do
    again=$(lay "replay_$build")
    cp "$dir/rec.replay" "$again/"
    if [ $build = windows ]; then
        (cd "$again" && "$run" "$win_exe" --headless --editor --frames 600 --replay rec.replay --trace trace.txt >out.txt 2>&1)
    else
        (cd "$again" && "$linux_exe" --headless --editor --frames 600 --replay rec.replay --trace trace.txt >out.txt 2>&1)
    fi
    if [ "$(saves "$again/trace.txt")" != 1 ]; then
        fail "the recording replayed by the $build build saved $(saves "$again/trace.txt") times"
    else
        echo "same $build replay: saved once"
    fi
done
cmp -s "$scratch/replay_windows/trace.txt" "$scratch/replay_linux/trace.txt" || {
    fail "the two builds' replays differ"; diff "$scratch/replay_windows/trace.txt" "$scratch/replay_linux/trace.txt" | head
}
exit $failed
