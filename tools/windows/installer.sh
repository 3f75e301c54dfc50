#!/bin/bash
# Builds the Windows installer OUT/velmora-setup.exe with NSIS from the packed folder of dist.sh.
# tools/windows/installer.sh WIN_BUILD OUT
set -eu
build=${1:?usage: installer.sh WIN_BUILD OUT} out=${2:?usage: installer.sh WIN_BUILD OUT}
src=$(cd "$(dirname "$0")/../.." && pwd)
command -v makensis >/dev/null || { echo "makensis is not installed (make windows-deps installs nsis)" >&2; exit 1; }
"$src/tools/windows/dist.sh" "$build" "$out" >/dev/null
out=$(cd "$out" && pwd)
makensis -V2 -DDIST="$out/dist/velmora" -DOUT="$out/velmora-setup.exe" -DVERSION=1.0 \
    -DICON="$src/tools/windows/velmora.ico" "$src/tools/windows/installer.nsi" >&2
echo "$out/velmora-setup.exe"
