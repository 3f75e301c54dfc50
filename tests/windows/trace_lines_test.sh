#!/bin/bash
# The --trace file under Microsoft's runtime: opened without an invalid parameter (Wine logs one
# where the real runtime may end the process), and every line on disk as soon as it is written, so
# that a run that is killed leaves them. A long headless run is read while it runs, then killed. Until
# the run ends the lines are in the trace's temporary file beside it (trace.txt.tmp-XXXXXX).
# trace_lines_test.sh VELMORA_EXE LINUX_EXE SOURCE_DIR
source "$(dirname "$0")/common.sh"

player=
on_exit() { [ -n "$player" ] && kill $player 2>/dev/null; }

ln -s "$src/rom" "$scratch/rom"
# The runner's own process, so that killing it ends the game.
cd "$scratch"
WINEDEBUG=-all,err+msvcrt VELMORA_WINE_TIMEOUT=60 "$run" "$win_exe" --headless --frames 100000000 --seed 2 \
    --trace trace.txt >out.txt 2>&1 &
player=$!
cd "$src"
for _ in $(seq 1 60); do
    grep -q '^9 scene 0$' "$scratch"/trace.txt.tmp-* 2>/dev/null && break
    sleep 0.5
done
if grep -q '^9 scene 0$' "$scratch"/trace.txt.tmp-* 2>/dev/null; then
    echo "same lines: the title's entry is on disk while the game runs"
else
    fail "lines: after 30 s nothing of the trace is on disk while the game runs"; ls -A "$scratch"
fi
kill $player 2>/dev/null
wait $player 2>/dev/null
player=
if grep -q 'invalid_parameter' "$scratch/out.txt"; then
    fail "runtime: $(grep -m1 invalid_parameter "$scratch/out.txt")"
else
    echo "same runtime: no invalid parameter"
fi
exit $failed
