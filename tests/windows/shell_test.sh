#!/bin/bash
# The Win32 shell around the game under Wine, with real windows:
# 1. while the quit box stands (no frames run) a repaint of the game window shows the last frame, not
#    the class brush;
# 2. in the editor, Ctrl held in the game window and let go after a click moved the keyboard to the
#    control window is released for the game too (recorded as a key up);
# 3. Escape with the keyboard in a control of the control window asks "終了しますか？"; Cancel plays
#    on, OK ends the game;
# 4. a shader that cannot be read shows its box with the error icon, and the game then ends with
#    status 1 before its first frame.
# shell_test.sh VELMORA_EXE LINUX_EXE SOURCE_DIR
source "$(dirname "$0")/common.sh"
need display xdotool
probe=$(dirname "$win_exe")/winprobe.exe

player=
on_exit() { [ -n "$player" ] && kill $player 2>/dev/null; }

# start NAME OPTIONS: the game in the scratch folder NAME, its output and status beside it.
start() {
    local name=$1; shift
    dir=$scratch/$name
    mkdir -p "$dir/data"
    [ -e "$dir/rom" ] || ln -s "$src/rom" "$dir/rom"
    cp "$src"/data/gameMap_dataFile.* "$dir/data/"
    (cd "$dir" && "$run" "$win_exe" "$@" >out.txt 2>&1; echo $? >status) &
    player=$!
}
# Waits up to a minute for a window whose name matches.
wait_window() {
    for _ in $(seq 1 120); do
        xdotool search --name "$1" 2>/dev/null | head -n 1 | grep . && return 0
        sleep 0.5
    done
    return 1
}
# Answers the box named NAME with KEYS, again while it stays up (on a loaded machine the first keys can
# come before the box has the keyboard); gives up after half a minute.
answer() {
    local name=$1 box; shift
    for _ in $(seq 1 10); do
        box=$(xdotool search --name "$name" 2>/dev/null | head -n 1)
        [ -n "$box" ] || return 0
        # Wine gives an unmanaged window the keyboard on a click: one on the box's text, away from its buttons.
        xdotool mousemove --window "$box" 20 12 click 1 2>/dev/null
        sleep 0.3
        xdotool key "$@"
        sleep 3
    done
    return 1
}
# Waits for the game to end; status is its exit status.
finish() {
    wait $player
    player=
    status=$(cat "$dir/status" 2>/dev/null)
}
has() { grep -q "$1" "$2" 2>/dev/null; }
# While the game runs, its trace and recording are in their temporary files beside the names given.
live() {
    local f
    for f in "$1".tmp-*; do [ -e "$f" ] && { echo "$f"; return; }; done
    echo "$1"
}

# 1. The repaint under the quit box of frame 40.
start paint --frames 100000 --seed 2 --replay "$src/tests/windows/close_button.replay" --trace trace.txt
if wait_window '確認' >/dev/null; then
    sleep 1
    "$run" "$probe" GameWindow repaint >/dev/null 2>&1
    white=$("$run" "$probe" GameWindow white 2>/dev/null | tr -d '\r')
    if [ -n "$white" ] && [ "$white" -lt 50 ]; then
        echo "same repaint: the last frame shows again under the box ($white/1000 white)"
    else
        fail "repaint: $white/1000 of the window is white while the box stands"
    fi
    answer '確認' Left Return || fail "paint: the quit box stayed up after half a minute of Left Return"
else
    fail "paint: no quit box"; cat "$dir/out.txt"
fi
finish
[ "$status" = 0 ] || fail "paint: exit status $status"

# 2 and 3. The editor: Ctrl across the two windows, then Escape in the name field.
start editor --editor --frames 100000 --seed 2 --record record.txt --trace trace.txt
if win=$(wait_window '^DirectX Velmora$'); then
    sleep 2
    read -r ex ey _ < <("$run" "$probe" GameWindow_Edit client 2>/dev/null | tr -d '\r')
    read -r gx gy _ < <("$run" "$probe" GameWindow client 2>/dev/null | tr -d '\r')
    # The control window takes the keyboard as it opens; a click on the game window's caption gives
    # it back without a click in the map. Ctrl goes down once the game window has it, as the
    # recording shows.
    for _ in 1 2 3 4 5; do
        xdotool mousemove $((gx + 300)) $((gy - 10)) click 1
        sleep 0.5
        xdotool keydown ctrl
        sleep 0.5
        has 'key LCONTROL down' "$(live "$dir/record.txt")" && break
        xdotool keyup ctrl
    done
    # The name field, at (200, 2) of the control window, 300 x 20.
    xdotool mousemove $((ex + 250)) $((ey + 12)) click 1
    sleep 0.5
    xdotool keyup ctrl
    sleep 1
    if has 'key LCONTROL down' "$(live "$dir/record.txt")" && has 'key LCONTROL up' "$(live "$dir/record.txt")"; then
        echo "same focus: Ctrl let go in the control window is let go in the game ($(grep -c LCONTROL "$(live "$dir/record.txt")") lines)"
    else
        fail "focus: Ctrl is still held after the keyboard moved to the control window:"; grep key "$(live "$dir/record.txt")"
    fi
    xdotool key Escape
    if wait_window '確認' >/dev/null; then
        sleep 1
        xdotool key Return
        sleep 1
        has 'msgbox "確認" "終了しますか？" cancel' "$(live "$dir/trace.txt")" && echo "same escape: asked, Cancel plays on" ||
            fail "escape: the box was not answered Cancel"
        xdotool key Escape
        wait_window '確認' >/dev/null && sleep 1 && answer '確認' Left Return
    else
        fail "escape: Escape in the name field asked nothing"
        kill $player 2>/dev/null
    fi
else
    fail "editor: no game window"; cat "$dir/out.txt"
fi
finish
if [ "$status" = 0 ] && has 'msgbox "確認" "終了しますか？" ok' "$dir/trace.txt"; then
    echo "same quit: OK ends the game"
else
    fail "quit: exit status $status"; tail -n 3 "$dir/trace.txt" 2>/dev/null
fi

# 4. No vertex shader: its box with the error icon, then the end.
mkdir -p "$scratch/noshader/rom"
for f in "$src"/rom/*; do [ "$(basename "$f")" = shaderVS.cso ] || ln -s "$f" "$scratch/noshader/rom/"; done
start noshader --frames 100000 --seed 2 --trace trace.txt
if wait_window '^VS$' >/dev/null; then
    sleep 1
    icon=$("$run" "$probe" '#32770' boxicon 2>/dev/null | tr -d '\r')
    [ "$icon" = 1 ] && echo "same icon: the shader box shows the error icon" || fail "icon: the shader box has none"
    xdotool key Return
else
    fail "noshader: no VS box"
fi
finish
if [ "$status" = 1 ] && ! has ' scene ' "$dir/trace.txt"; then
    echo "same end: status 1 before the first frame"
else
    fail "end: status $status after the shader box"; cat "$dir/trace.txt" 2>/dev/null | head -n 5
fi
exit $failed
