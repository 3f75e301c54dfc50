#!/bin/bash
# Makes a fresh Wine prefix in DIR for unattended runs: no debugger on a crash, no window manager
# waits, Japanese message box texts shown with an installed CJK font.
# tools/wine/prefix.sh DIR
set -eu
dir=${1:?usage: prefix.sh DIR}
rm -rf "$dir"
mkdir -p "$dir"
export WINEPREFIX=$(cd "$dir" && pwd)
export WINEDEBUG=-all
# No Mono or Gecko installers: the game needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
timeout 120 wineboot -i >/dev/null 2>&1
# Without a window manager each window close waits about two seconds for one.
timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
timeout 60 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /t REG_SZ /d 'Noto Sans CJK JP' /f >/dev/null 2>&1
timeout 60 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS Shell Dlg' /t REG_SZ /d 'Noto Sans CJK JP' /f >/dev/null 2>&1
timeout 60 wineserver -w || true
touch "$WINEPREFIX/.velmora-ready"
