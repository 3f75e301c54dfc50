#!/bin/bash
# The quit confirmation of a windowed run under Wine: a replay presses the close button, the real
# message box comes up and is answered from the keyboard. Return takes the default, Cancel, and the
# game plays on to its last frame; Left then Return takes OK and the game ends there.
# quit_test.sh VELMORA_EXE LINUX_EXE SOURCE_DIR
source "$(dirname "$0")/common.sh"
need display xdotool

# NAME | keys pressed in the box | the answer the trace must show
for entry in "cancel|Return|cancel" "ok|Left Return|ok"; do
    IFS='|' read -r name keys answer <<<"$entry"
    dir=$scratch/$name
    mkdir -p "$dir"
    ln -s "$src/rom" "$dir/rom"
    (cd "$dir" && "$run" "$win_exe" --frames 200 --seed 2 --replay "$src/tests/windows/close_button.replay" \
        --trace trace.txt --state-out state.json >out.txt 2>&1; echo $? >status) &
    player=$!
    # Wait for the box's window, a minute at most.
    for _ in $(seq 1 120); do
        xdotool search --name '確認' >/dev/null 2>&1 && break
        sleep 0.5
    done
    sleep 1
    xdotool key $keys
    wait $player
    if ! grep -q "^40 msgbox \"確認\" \"終了しますか？\" $answer\$" "$dir/trace.txt" 2>/dev/null; then
        echo "FAIL $name: the box was not answered $answer"; cat "$dir/trace.txt" "$dir/out.txt" 2>/dev/null | head -n 10
        failed=1
        continue
    fi
    status=$(cat "$dir/status")
    frames=$(sed -n 's/.*"frame_counter": *\([0-9]*\).*/\1/p' "$dir/state.json")
    if [ "$status" != 0 ]; then
        echo "FAIL $name: exit status $status"; failed=1
    elif [ $answer = cancel ] && [ "$frames" != 200 ]; then
        echo "FAIL $name: stopped at frame $frames instead of playing on to 200"; failed=1
    elif [ $answer = ok ] && [ "$frames" -ge 200 ]; then
        echo "FAIL $name: played on to frame $frames after OK"; failed=1
    else
        echo "same $name: answered $answer, ended at frame $frames"
    fi
done
exit $failed
