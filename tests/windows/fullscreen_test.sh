#!/bin/bash
# F11 in the Windows build under Wine, as on Linux: the game window becomes a borderless window covering
# the whole screen and showing the game's picture at full size, F11 again brings back the window as it
# was, and settings.txt remembers the last state (fullscreen=1 or 0, and the windowed size) of a live run. A run whose
# settings say fullscreen=1 opens fullscreen, and F11 then gives the remembered windowed size, the
# picture letterboxed and the pointer mapped through the letterbox. Last, a window started from another
# folder draws with the shaders beside velmora.exe and writes its F12 screenshot to %APPDATA%\velmora.
# fullscreen_test.sh VELMORA_EXE LINUX_EXE SOURCE_DIR
source "$(dirname "$0")/common.sh"
need display xdotool xwininfo
bin=$(dirname "$win_exe")

player=
on_exit() { [ -n "$player" ] && kill $player 2>/dev/null; }

read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')

# "X Y WIDTH HEIGHT" of an X window: Wine's window for the game window, frame included, or its
# client area (the one child window Wine draws the swap chain into).
geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
client() {
    local child
    child=$(xwininfo -children -id "$1" 2>/dev/null | awk '/^ +0x[0-9a-f]+ / {print $1; exit}')
    [ -n "$child" ] && geometry "$child"
}
# Waits up to thirty seconds for the window to take the geometry wanted.
wait_geometry() {
    local win=$1 want=$2
    for _ in $(seq 1 120); do
        [ "$(geometry "$win")" = "$want" ] && return 0
        sleep 0.25
    done
    return 1
}
# The same for the client area.
wait_client() {
    local win=$1 want=$2
    for _ in $(seq 1 120); do
        [ "$(client "$win")" = "$want" ] && return 0
        sleep 0.25
    done
    return 1
}
# start NAME DIR EXE OPTIONS: the game in DIR, its output and status in the scratch folder.
start() {
    local name=$1 dir=$2 exe=$3; shift 3
    (cd "$dir" && "$run" "$exe" "$@" >"$scratch/$name.out" 2>&1; echo $? >"$scratch/$name.status") &
    player=$!
    win=
    for _ in $(seq 1 120); do
        win=$(xdotool search --name '^DirectX Velmora$' 2>/dev/null | head -n 1)
        [ -n "$win" ] && [ "$(geometry "$win" | cut -d' ' -f3)" -gt 1 ] 2>/dev/null && break
        win=
        sleep 0.5
    done
    [ -n "$win" ] || { fail "$name: no game window within 60 s"; cat "$scratch/$name.out"; return 1; }
    # Wine makes the client area's child window when the swap chain first draws, a moment after the
    # window itself shows (later on a loaded machine or in a new prefix); the checks compare with it.
    for _ in $(seq 1 120); do
        [ -n "$(client "$win")" ] && break
        sleep 0.5
    done
    [ -n "$(client "$win")" ] || {
        fail "$name: no client area (the child window Wine draws the picture into) within 60 s"
        cat "$scratch/$name.out"; return 1
    }
    sleep 1
    xdotool windowfocus "$win" 2>/dev/null
    return 0
}
# Alt+F4 asks, as the close button does; Left then Return takes OK, and the game saves its settings.
quit() {
    local name=$1
    xdotool key alt+F4
    for _ in $(seq 1 60); do
        xdotool search --name '確認' >/dev/null 2>&1 && break
        sleep 0.5
    done
    sleep 1
    xdotool key Left Return
    wait $player
    player=
    [ "$(cat "$scratch/$name.status" 2>/dev/null)" = 0 ] ||
        fail "$name: exit status $(cat "$scratch/$name.status" 2>/dev/null)"
}
setting() { sed -n "s/^$2=//p" "$1/settings.txt" 2>/dev/null; }

full="0 0 $screen_w $screen_h"

# 1. Windowed at first; F11, F11, F11: fullscreen, back, fullscreen again, and left so.
one=$scratch/one
mkdir -p "$one"
ln -s "$src/rom" "$one/rom"
if start one "$one" "$win_exe" --frames 100000 --seed 2 --replay "$src/tests/windows/game_paused.replay" --trace trace.txt; then
    windowed=$(geometry "$win")
    windowed_client=$(client "$win")
    xdotool key F11
    if wait_geometry "$win" "$full"; then
        echo "same fullscreen: $windowed became $full"
    else
        fail "fullscreen: after 30 s the window is $(geometry "$win"), not yet $full"
    fi
    # Paused (frame 150), the game's own screenshot and the screen must show the same picture: scaled
    # to the whole screen, no frame, no bar. Only the background's flicker differs between the two moments.
    for _ in $(seq 1 120); do
        # The running game's trace is trace.txt.tmp-XXXXXX until it ends.
        cat "$one"/trace.txt* 2>/dev/null | grep -q '^150 sound play SE/spiral' && break
        sleep 0.25
    done
    sleep 0.5
    xdotool key F12
    for _ in $(seq 1 40); do [ -s "$one/screenshot_0000.png" ] && break; sleep 0.25; done
    sleep 0.5
    "$run" "$bin/screengrab.exe" "$one/screen.png" >/dev/null 2>&1
    if [ "$screen_w $screen_h" != "1920 1080" ]; then
        echo "same picture: not compared on a ${screen_w}x$screen_h screen"
    elif [ ! -s "$one/screenshot_0000.png" ] || [ ! -s "$one/screen.png" ]; then
        fail "picture: no screenshot or no screen grab"
    elif result=$("$run" "$bin/pngdiff.exe" "$one/screenshot_0000.png" "$one/screen.png" 64 50); then
        echo "same picture: the screen shows the game's own picture ($result)"
    else
        fail "picture: the screen differs from the game's own picture: $result"
    fi
    xdotool key F11
    if ! wait_geometry "$win" "$windowed"; then
        fail "windowed: after 30 s the window is $(geometry "$win"), not yet $windowed as before"
    elif ! wait_client "$win" "$windowed_client"; then
        fail "windowed: after 30 s the client area is $(client "$win"), not yet $windowed_client as before"
    else
        echo "same windowed: back to $windowed"
    fi
    xdotool key F11
    wait_geometry "$win" "$full" || fail "fullscreen again: after 30 s the window is $(geometry "$win"), not yet $full"
    quit one
    # A replay plays recorded keys: the player's settings are not its to change.
    if [ ! -e "$one/settings.txt" ]; then
        echo "same settings: the replay left no settings.txt"
    else
        fail "settings: the replay wrote"; cat "$one/settings.txt" 2>/dev/null
    fi
fi

# 2. Opened fullscreen from the settings, with a remembered windowed size that is not 16:9; F11 gives
# that size, the picture letterboxed in it, and the settings then say fullscreen=0.
two=$scratch/two
mkdir -p "$two"
ln -s "$src/rom" "$two/rom"
printf 'fullscreen=1\nwindow_width=1000\nwindow_height=700\n' >"$two/settings.txt"
# The pointer is mapped back through the letterbox, in the recording as in the game: a quarter of the
# way into the 1920 x 1080 screen is (336, 189) of the 1344 x 756 client space; (200, 100) of the
# 1000 x 700 window, whose 1000 x 563 picture has 68 black rows above it, is (268, 42).
if start two "$two" "$win_exe" --frames 100000 --seed 2 --record record.txt; then
    if wait_geometry "$win" "$full"; then
        echo "same start: opened fullscreen, $full"
    else
        fail "start: after 30 s the window is $(geometry "$win"), not yet $full"
    fi
    xdotool mousemove 480 270
    sleep 0.5
    xdotool key F11
    for _ in $(seq 1 120); do
        [ "$(client "$win" | cut -d' ' -f3,4)" = "1000 700" ] && break
        sleep 0.25
    done
    if [ "$(client "$win" | cut -d' ' -f3,4)" = "1000 700" ]; then
        echo "same windowed: the remembered 1000x700 client area ($(geometry "$win"))"
    else
        fail "windowed: after 30 s the client area is $(client "$win"), not yet the remembered 1000x700"
    fi
    read -r cx cy _ < <(client "$win")
    xdotool mousemove $((cx + 200)) $((cy + 100))
    sleep 0.5
    quit two
    wants=("mouse move 268 42")
    [ "$screen_w $screen_h" = "1920 1080" ] && wants+=("mouse move 336 189")
    for want in "${wants[@]}"; do
        if grep -q "^[0-9]* $want\$" "$two/record.txt" 2>/dev/null; then
            echo "same pointer: recorded $want"
        else
            fail "pointer: no \"$want\" in the recording:"; grep mouse "$two/record.txt" | head -n 5
        fi
    done
    if [ "$(setting "$two" fullscreen)" = 0 ] && [ "$(setting "$two" window_width)x$(setting "$two" window_height)" = 1000x700 ]; then
        echo "same settings: fullscreen=0, windowed 1000x700"
    else
        fail "settings after leaving the window:"; cat "$two/settings.txt" 2>/dev/null
    fi
fi
# 3. Started from another folder: the shaders come from the rom\ beside velmora.exe, F12 writes into
# %APPDATA%\velmora (the Wine prefix's), and the working directory gets nothing.
appdata=$("$run" cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
appdata=$(winepath -u "$appdata" 2>/dev/null)
user=$appdata/velmora
if [ ! -x "$linux_exe" ]; then
    echo "same elsewhere: not tried (no Linux build at $linux_exe for the picture to compare with)"
elif [ -z "$appdata" ] || [ ! -d "$appdata" ]; then
    fail "elsewhere: no APPDATA folder in the Wine prefix"
else
    three=$scratch/three
    mkdir -p "$three/game" "$three/elsewhere"
    cp "$win_exe" "$three/game/velmora.exe"
    ln -s "$src/rom" "$three/game/rom"
    ln -s "$src/rom" "$scratch/rom"
    paused="--seed 2 --replay $src/tests/windows/game_paused.replay"
    (cd "$scratch" && "$linux_exe" --headless --frames 400 $paused --screenshot 300:paused.png >/dev/null 2>&1)
    rm -rf "$user"
    if start three "$three/elsewhere" "$three/game/velmora.exe" --frames 100000 $paused --trace "$scratch/three.trace"; then
        for _ in $(seq 1 120); do
            cat "$scratch"/three.trace* 2>/dev/null | grep -q '^150 sound play SE/spiral' && break
            sleep 0.25
        done
        sleep 0.5
        xdotool key F12
        for _ in $(seq 1 40); do [ -s "$user/screenshot_0000.png" ] && break; sleep 0.25; done
        quit three
        # Paused, but for the background's flicker: the Linux build's picture of the same moment.
        if [ ! -s "$user/screenshot_0000.png" ]; then
            fail "elsewhere: F12 wrote no $user/screenshot_0000.png"; ls -A "$three/elsewhere" "$three/game"
        elif grep -q "shader" "$scratch/three.out"; then
            fail "elsewhere: the shaders were not found"; head -n 3 "$scratch/three.out"
        elif ! result=$("$run" "$bin/pngdiff.exe" "$scratch/paused.png" "$user/screenshot_0000.png" 64 50); then
            fail "elsewhere: the screenshot is not the paused game: $result"
        else
            echo "same elsewhere: the picture drawn with the shaders beside the executable, F12 into $user"
        fi
        left=$(ls -A "$three/elsewhere")
        [ -z "$left" ] || fail "elsewhere: the working directory got $left"
        [ "$(ls -A "$three/game" | LC_ALL=C sort | tr '\n' ' ')" = "rom velmora.exe " ] ||
            fail "elsewhere: the game's folder got $(ls -A "$three/game")"
    fi
    rm -rf "$user"
fi
exit $failed
