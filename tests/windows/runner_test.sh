#!/bin/bash
# The Wine runner starts a program again when Wine itself fails before the program could run (an
# exit faster than any program starts), and only then: a program that ran and failed, or passed, is
# run once. A stand-in `wine` on PATH plays each case; it counts its starts in the scratch folder.
# runner_test.sh VELMORA_EXE LINUX_EXE SOURCE_DIR
source "$(dirname "$0")/common.sh"

mkdir -p "$scratch/bin" "$scratch/prefix"
touch "$scratch/prefix/.velmora-ready"
# The stand-in: fails at once for the first $FAST_FAILS starts, then sleeps $RUN_SECONDS and exits
# with $RUN_STATUS, as a program that ran would.
cat >"$scratch/bin/wine" <<'STANDIN'
#!/bin/bash
n=$(( $(cat "$STARTS" 2>/dev/null || echo 0) + 1 ))
echo $n >"$STARTS"
[ $n -le "$FAST_FAILS" ] && exit 1
sleep "$RUN_SECONDS"
exit "$RUN_STATUS"
STANDIN
chmod +x "$scratch/bin/wine"

# name, fast failures, run time, the program's status, expected status, expected starts
while read -r name fast seconds program expected starts; do
    rm -f "$scratch/starts"
    actual=0
    STARTS=$scratch/starts FAST_FAILS=$fast RUN_SECONDS=$seconds RUN_STATUS=$program \
        PATH="$scratch/bin:$PATH" WINEPREFIX="$scratch/prefix" "$run" prog.exe 2>"$scratch/err" || actual=$?
    counted=$(cat "$scratch/starts")
    if [ "$actual" != "$expected" ] || [ "$counted" != "$starts" ]; then
        fail "$name: status $actual after $counted starts, expected $expected after $starts"
        cat "$scratch/err"
    fi
    cp "$scratch/err" "$scratch/err.$name"
done <<'CASES'
passes-first-time            0 0.3 0 0 1
wine-fails-once-then-passes  1 0.3 0 0 2
wine-fails-twice-then-passes 2 0.3 0 0 3
wine-never-starts-it         5 0.3 0 1 3
program-fails-after-running  0 0.3 3 3 1
CASES
grep -q "before prog.exe could run (attempt 3 of 3)" "$scratch/err.wine-never-starts-it" || fail "the last fast failure is not reported"
exit $failed
