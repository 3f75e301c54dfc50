#!/bin/bash
# The Direct3D 11 picture of the Windows build, from a windowed run under Wine, against the OpenGL
# picture of the Linux build for the same frames: they must match within a small tolerance.
# screenshot_test.sh VELMORA_EXE LINUX_EXE SOURCE_DIR
source "$(dirname "$0")/common.sh"
need linux display
pngdiff=$(dirname "$win_exe")/pngdiff.exe

# The pictures are taken once a Wine without a sound device has stopped saying so at the top of the
# screen (HUD_NOTICE_FRAMES, 240, after the start), which the headless Linux run, silent by choice,
# never shows: the editor's painting is that of editor_save.replay, 240 frames later and without its
# save, whose box a windowed run would wait on.
paint=$scratch/editor_paint.replay
awk '/^[0-9]/ && $1 < 80 { $1 += 240; print }' "$src/tests/windows/editor_save.replay" >"$paint"

# NAME | options | frame of the picture
cases=(
  "title|--frames 270 --seed 2|260"
  "editor|--editor --frames 310 --seed 2 --replay $paint|300"
  # A stack of blocks in the well, each with its outline ring, drawn as one quad by both renderers.
  "well|--frames 710 --seed 1 --replay tests/e2e/game_overflow.replay|700"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r name options frame <<<"$entry"
    options=${options//tests\//$src/tests/}
    for side in linux windows; do
        dir=$scratch/$name/$side
        mkdir -p "$dir/data"
        ln -s "$src/rom" "$dir/rom"
        cp "$src"/data/gameMap_dataFile.* "$dir/data/"
    done
    (cd "$scratch/$name/linux" && SDL_AUDIODRIVER=dummy "$linux_exe" --headless $options --screenshot "$frame:shot.png" >out.txt 2>&1)
    # A real window: the Win32 shell, its message loop and pacing, and the swap chain on screen.
    (cd "$scratch/$name/windows" && "$run" "$win_exe" $options --screenshot "$frame:shot.png" >out.txt 2>&1)
    if [ ! -s "$scratch/$name/windows/shot.png" ] || [ ! -s "$scratch/$name/linux/shot.png" ]; then
        echo "FAIL $name: no picture"; cat "$scratch/$name/windows/out.txt" "$scratch/$name/linux/out.txt" | head -n 10
        failed=1
        continue
    fi
    # At most one pixel in a thousand may differ by more than 8 of 255 in a channel.
    if result=$("$run" "$pngdiff" "$scratch/$name/linux/shot.png" "$scratch/$name/windows/shot.png" 8 1); then
        echo "same $name: $result"
    else
        echo "FAIL $name: $result"
        failed=1
    fi
done
exit $failed
