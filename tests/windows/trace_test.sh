#!/bin/bash
# The Windows build under Wine and the Linux build play the same headless runs: their traces, state
# snapshots and written files must be byte-identical.
# trace_test.sh VELMORA_EXE LINUX_EXE SOURCE_DIR
source "$(dirname "$0")/common.sh"
need linux

# NAME | options (replay paths relative to the source folder) | files the run writes, compared too
cases=(
  "title|--frames 300 --seed 4|"
  "quit_cancel|--frames 40 --replay tests/e2e/spine_close_cancel.replay|"
  "editor_save|--editor --frames 200 --seed 3 --replay tests/windows/editor_save.replay|data/gameMap_dataFile.h data/gameMap_dataFile.cpp"
  "pause|--frames 700 --seed 5 --replay tests/e2e/game_pause.replay|"
  "game_seeded|--frames 40000 --seed 1 --replay tests/windows/game_seeded.replay|highscore.dat"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r name options files <<<"$entry"
    options=${options//tests\//$src/tests/}
    for side in linux windows; do
        dir=$scratch/$name/$side
        mkdir -p "$dir/data"
        ln -s "$src/rom" "$dir/rom"
        cp "$src"/data/gameMap_dataFile.* "$dir/data/"
        if [ $side = linux ]; then
            (cd "$dir" && "$linux_exe" --headless $options --trace trace.txt --state-out state.json >out.txt 2>&1)
        else
            (cd "$dir" && "$run" "$win_exe" --headless $options --trace trace.txt --state-out state.json >out.txt 2>&1)
        fi
        echo $? >"$dir/status"
    done
    for f in status trace.txt state.json $files; do
        [ -e "$scratch/$name/linux/$f" ] || [ -e "$scratch/$name/windows/$f" ] || continue
        if ! cmp -s "$scratch/$name/linux/$f" "$scratch/$name/windows/$f"; then
            echo "FAIL $name: $f differs between the Linux and the Windows build"
            diff <(cat "$scratch/$name/linux/$f" 2>&1) <(cat "$scratch/$name/windows/$f" 2>&1) | head -n 10
            cat "$scratch/$name/windows/out.txt" | head -n 5
            failed=1
        fi
    done
    [ $failed = 0 ] && echo "same $name ($(wc -l <"$scratch/$name/linux/trace.txt") trace lines)"
done
exit $failed
