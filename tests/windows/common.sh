# Sourced first by every Windows end-to-end script (VELMORA_EXE LINUX_EXE SOURCE_DIR): the arguments,
# the Wine runner, the skip (status 77) when Wine or what the script names with `need` is missing,
# and a scratch folder removed at exit, after the script's own `on_exit` if it has one.
set -u
win_exe=$1 linux_exe=$2 src=$3
run=$src/tools/wine/run.sh

skip() { echo "skipped: $*"; exit 77; }
command -v wine >/dev/null 2>&1 || skip "wine is not installed (make windows-deps)"

# need linux | display | COMMAND...: the Linux build to compare with, an X display, or a tool.
need() {
    for what in "$@"; do
        case $what in
        linux) [ -x "$linux_exe" ] || skip "no Linux build at $linux_exe (make build)" ;;
        display) [ -n "${DISPLAY:-}" ] || skip "no X display for the window (run under xvfb-run)" ;;
        *) command -v "$what" >/dev/null 2>&1 || skip "$what is not installed (make deps)" ;;
        esac
    done
}

scratch=$(mktemp -d)
# Read-only files a case leaves behind must not keep the folder from going.
trap 'declare -F on_exit >/dev/null && on_exit; chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }
