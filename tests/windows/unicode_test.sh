#!/bin/bash
# Names that the ANSI code page cannot hold, under Wine: the game started in a Japanese-named folder
# with Japanese-named --trace, --record, --state-out and --screenshot paths writes each file under
# its own name; and a player whose application data folder has such a name gets the F12 screenshot
# there (a copy of the test prefix takes that folder, so the other tests keep theirs).
# unicode_test.sh VELMORA_EXE LINUX_EXE SOURCE_DIR
source "$(dirname "$0")/common.sh"
need display xdotool

player=
on_exit() {
    [ -n "$player" ] && kill $player 2>/dev/null
    [ -d "$scratch/wine" ] && WINEPREFIX=$scratch/wine wineserver -k 2>/dev/null
}

# 1. The files of the command line.
here=$scratch/遊び場
mkdir -p "$here/記録"
ln -s "$src/rom" "$here/rom"
(cd "$here" && "$run" "$win_exe" --headless --frames 30 --seed 2 --trace 記録/トレース.txt --record 記録/入力.txt \
    --state-out "$here/記録/状態.json" --screenshot 20:記録/画面.png >"$scratch/out.txt" 2>&1)
status=$?
[ "$status" = 0 ] || { fail "files: exit status $status"; head -n 3 "$scratch/out.txt"; }
for name in トレース.txt 入力.txt 状態.json 画面.png; do
    [ -s "$here/記録/$name" ] && echo "same file: 記録/$name" || fail "file: no 記録/$name ($(ls "$here/記録" | tr '\n' ' '))"
done

# 2. The player's own folder: %APPDATA% in a user folder named プレイヤー.
if [ -n "${WINEPREFIX:-}" ] && [ -e "$WINEPREFIX/.velmora-ready" ]; then
    cp -a "$WINEPREFIX" "$scratch/wine"
    export WINEPREFIX=$scratch/wine
    appdata='C:\users\プレイヤー\AppData\Roaming'
    wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' /v AppData \
        /t REG_EXPAND_SZ /d "$appdata" /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v AppData \
        /t REG_SZ /d "$appdata" /f >/dev/null 2>&1
    wineserver -w
    user="$WINEPREFIX/drive_c/users/プレイヤー/AppData/Roaming/velmora"
    mkdir -p "$scratch/elsewhere" "$scratch/game" "$WINEPREFIX/drive_c/users/プレイヤー/AppData/Roaming"
    # Started from another folder than its own, the game keeps its files in the player's folder.
    cp "$win_exe" "$scratch/game/velmora.exe"
    ln -s "$src/rom" "$scratch/game/rom"
    cd "$scratch/elsewhere"
    "$run" "$scratch/game/velmora.exe" --frames 100000 --seed 2 >"$scratch/window.txt" 2>&1 &
    player=$!
    cd "$src"
    for _ in $(seq 1 120); do
        xdotool search --name '^DirectX Velmora$' >/dev/null 2>&1 && break
        sleep 0.5
    done
    sleep 2
    # A click on the caption gives the game window the keyboard.
    read -r gx gy _ < <("$run" "$(dirname "$win_exe")/winprobe.exe" GameWindow client 2>/dev/null | tr -d '\r')
    xdotool mousemove $((gx + 300)) $((gy - 10)) click 1
    sleep 0.5
    xdotool key F12
    for _ in $(seq 1 40); do [ -s "$user/screenshot_0000.png" ] && break; sleep 0.25; done
    kill $player 2>/dev/null
    wait $player 2>/dev/null
    player=
    [ -s "$user/screenshot_0000.png" ] && echo "same folder: F12 into プレイヤー\\AppData\\Roaming\\velmora" ||
        { fail "folder: no screenshot in $user"; head -n 3 "$scratch/window.txt"; }
else
    echo "same folder: not tried (no ready Wine prefix to copy)"
fi
exit $failed
