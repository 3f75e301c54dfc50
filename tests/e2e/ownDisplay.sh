#!/bin/sh
# Runs a command on an X display of its own: `ownDisplay.sh WIDTHxHEIGHT command...`.
# Xvfb picks a free display number itself (-displayfd), so tests that run side by side never
# race for the same one as `xvfb-run -a` can; the server goes when the command ends.
set -u
size=$1; shift
dir=$(mktemp -d) || exit 1
xpid=
# A server that does not answer a client (seen once under heavy load) is replaced by a fresh one.
# -noreset: by default the server starts itself over when its last client leaves, and a client that
# comes while it does (the check's xdpyinfo has just gone) is turned away, most times under load.
for attempt in 1 2 3; do
    : >"$dir/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
    xpid=$!
    for i in $(seq 1 300); do
        [ -s "$dir/display" ] && break
        kill -0 $xpid 2>/dev/null || break
        sleep 0.1
    done
    if [ -s "$dir/display" ] && DISPLAY=:$(cat "$dir/display") XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1; then
        break
    fi
    echo "ownDisplay.sh: Xvfb did not start (attempt $attempt):" >&2; cat "$dir/log" >&2
    kill $xpid 2>/dev/null; wait $xpid 2>/dev/null
    xpid=
done
if [ -z "$xpid" ]; then rm -rf "$dir"; exit 1; fi
DISPLAY=:$(cat "$dir/display") XAUTHORITY=/dev/null "$@"
status=$?
kill $xpid 2>/dev/null; wait $xpid 2>/dev/null
rm -rf "$dir"
exit $status
