#!/bin/bash
# Runs one Windows program under Wine, unattended and with a time limit; the test runner puts it in
# front of every Windows test program. Uses $WINEPREFIX when it is ready, else makes one (once, under
# build-win/wine) for this test run. VELMORA_WINE_TIMEOUT is the limit in seconds (default 240).
# Exits 77 (skipped) when Wine is not installed.
set -u
if ! command -v wine >/dev/null 2>&1; then
    echo "wine is not installed (make windows-deps): skipping $*" >&2
    exit 77
fi
here=$(cd "$(dirname "$0")/../.." && pwd)
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
if [ -z "${WINEPREFIX:-}" ]; then export WINEPREFIX="$here/build-win/wine"; fi
if [ ! -e "$WINEPREFIX/.velmora-ready" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    # Tests run in parallel: the first one makes the prefix, the others wait for it.
    ( flock 9; [ -e "$WINEPREFIX/.velmora-ready" ] || "$here/tools/wine/prefix.sh" "$WINEPREFIX" ) 9>"$WINEPREFIX.lock"
fi
# A failure faster than Wine can start any program (a legitimate quick exit takes 150 ms or more here)
# is Wine's own, its server or loader: the program never ran, so it is started again, up to twice.
# With WINEDEBUG=-all nothing else would say so, hence the message.
for attempt in 1 2 3; do
    started=$(date +%s%N)
    timeout -k 5 "${VELMORA_WINE_TIMEOUT:-240}" wine "$@"
    status=$?
    elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
    if [ $status -eq 0 ] || [ $elapsed_ms -ge 100 ]; then break; fi
    echo "run.sh: wine ended with status $status after $elapsed_ms ms, before $1 could run (attempt $attempt of 3)" >&2
done
exit $status
