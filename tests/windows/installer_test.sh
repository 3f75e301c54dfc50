#!/bin/bash
# The NSIS installer under Wine (tools/windows/installer.sh, `make windows-installer`), in a copy of
# the test prefix: a silent install puts the game, rom\ and the uninstaller into
# %LOCALAPPDATA%\Programs\Velmora, a Start-menu shortcut and the user's Add/Remove Programs entry;
# the installed game starts to its title; a silent uninstall removes all of that and keeps the
# player's scores and settings in %APPDATA%\velmora.
# installer_test.sh VELMORA_EXE LINUX_EXE SOURCE_DIR
source "$(dirname "$0")/common.sh"
need makensis zip
[ -n "${WINEPREFIX:-}" ] && [ -e "$WINEPREFIX/.velmora-ready" ] || skip "no ready Wine prefix (run through make windows-test)"

on_exit() { [ -d "$scratch/wine" ] && WINEPREFIX=$scratch/wine wineserver -k 2>/dev/null; }

"$src/tools/windows/installer.sh" "$(dirname "$win_exe")" "$scratch/out" >/dev/null 2>"$scratch/nsis.txt" ||
    { fail "installer: makensis failed"; tail -n 5 "$scratch/nsis.txt"; exit 1; }
cp -a "$WINEPREFIX" "$scratch/wine"
export WINEPREFIX=$scratch/wine
folder() { winepath -u "$("$run" cmd /c "echo %$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
local_data=$(folder LOCALAPPDATA) app_data=$(folder APPDATA)
[ -d "$local_data" ] && [ -d "$app_data" ] || { fail "no LOCALAPPDATA or APPDATA in the prefix"; exit 1; }
installed=$local_data/Programs/Velmora
shortcut="$app_data/Microsoft/Windows/Start Menu/Programs/Velmora.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'

"$run" "$scratch/out/velmora-setup.exe" /S
wineserver -w
for f in velmora.exe uninstall.exe README.txt rom/shaderVS.cso rom/shaderPS.cso rom/texture/gray.tga; do
    [ -s "$installed/$f" ] || fail "install: no $f in $installed"
done
[ -s "$shortcut" ] || fail "install: no Start-menu shortcut"
uninstall=$(wine reg query "$key" /v UninstallString 2>/dev/null | tr -d '\r' | grep -o '".*uninstall.exe"')
[ -n "$uninstall" ] || fail "install: no Add/Remove Programs entry with its uninstaller"
[ $failed = 0 ] && echo "same install: the game, rom, the uninstaller, the shortcut and the entry"

# The installed game, started where its shortcut starts it, to the title.
mkdir -p "$app_data/velmora"
(cd "$app_data/velmora" && "$run" "$installed/velmora.exe" --headless --frames 40 --seed 2 --trace "$scratch/trace.txt" \
    --screenshot 30:"$scratch/title.png" >"$scratch/game.txt" 2>&1)
if grep -q '^9 scene 0$' "$scratch/trace.txt" 2>/dev/null && [ -s "$scratch/title.png" ]; then
    echo "same game: the installed game drew its title"
else
    fail "game: the installed game did not reach its title"; head -n 3 "$scratch/game.txt"
fi

# The player's files, then the silent uninstall.
printf 'volume=70\n' >"$app_data/velmora/settings.txt"
printf 'scores' >"$app_data/velmora/highscore.dat"
"$run" "$installed/uninstall.exe" /S
wineserver -w
[ -e "$installed" ] && fail "uninstall: $installed is still there ($(ls -A "$installed" | tr '\n' ' '))"
[ -e "$shortcut" ] && fail "uninstall: the shortcut is still there"
wine reg query "$key" >/dev/null 2>&1 && fail "uninstall: the Add/Remove Programs entry is still there"
if [ "$(cat "$app_data/velmora/highscore.dat" 2>/dev/null)" = scores ] && [ -s "$app_data/velmora/settings.txt" ]; then
    echo "same uninstall: the program went, the player's scores and settings stayed"
else
    fail "uninstall: the player's files went too"
fi
exit $failed
