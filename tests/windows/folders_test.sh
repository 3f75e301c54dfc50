#!/bin/bash
# Where the Windows build finds rom\ and puts the player's files, under Wine, by the rules of
# platform/files.cpp: rom\ of the working directory, else rom\ beside velmora.exe; the player's files
# (here highscore.dat) beside a working-directory rom\, else in %APPDATA%\velmora. Started
# from another folder, that folder gets nothing. The high scores are byte-identical to the Linux build's.
# folders_test.sh VELMORA_EXE LINUX_EXE SOURCE_DIR
source "$(dirname "$0")/common.sh"
need linux

# The roaming application data folder of the Wine prefix the tests run in, as a Unix path. No other
# test of the Windows build writes there: the folder is the test's own while it runs.
export WINEDEBUG=-all
appdata=$("$run" cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
appdata=$(winepath -u "$appdata" 2>/dev/null)
if [ -z "$appdata" ] || [ ! -d "$appdata" ]; then echo "FAIL no APPDATA folder in the Wine prefix"; exit 1; fi
user=$appdata/velmora
drive=${WINEPREFIX:-$src/build-win/wine}/dosdevices/v:
on_exit() { rm -rf "$user"; rm -f "$drive"; }
rm -rf "$user"

# The unpacked game, in a folder whose name is neither ASCII nor free of spaces.
game="$scratch/ゲーム フォルダ"
mkdir -p "$game" "$scratch/elsewhere" "$scratch/linux"
cp "$win_exe" "$game/velmora.exe"
ln -s "$src/rom" "$game/rom"
ln -s "$src/rom" "$scratch/linux/rom"
seeded="--headless --frames 40000 --seed 1 --replay $src/tests/windows/game_seeded.replay"
(cd "$scratch/linux" && "$linux_exe" $seeded >out.txt 2>&1) ||
    { echo "FAIL the Linux reference runs"; cat "$scratch/linux/out.txt"; exit 1; }

# Only the files a run is expected to leave: the names in a folder, sorted, on one line.
listing() { (cd "$1" && ls -A | LC_ALL=C sort | tr '\n' ' '); }
# Runs the seeded game from DIR; the output goes outside DIR.
play() {
    local dir=$1 exe=$2 name=$3
    (cd "$dir" && "$run" "$exe" $seeded >"$scratch/$name.out" 2>&1)
    echo $? >"$scratch/$name.status"
}
expect_files() {
    local name=$1 where=$2
    if [ "$(cat "$scratch/$name.status")" != 0 ]; then
        fail "$name: exit status $(cat "$scratch/$name.status")"; head -n 5 "$scratch/$name.out"
        return
    fi
    for f in highscore.dat; do
        if ! cmp -s "$scratch/linux/$f" "$where/$f"; then
            fail "$name: $where/$f is missing or differs from the Linux build's"
            return
        fi
    done
    echo "same $name: highscore.dat in $where"
}

# 1. From another folder: rom\ beside the executable, the player's files in %APPDATA%\velmora.
play "$scratch/elsewhere" "$game/velmora.exe" elsewhere
expect_files elsewhere "$user"
[ -z "$(listing "$scratch/elsewhere")" ] || fail "elsewhere: the working directory got $(listing "$scratch/elsewhere")"
[ "$(listing "$game")" = "rom velmora.exe " ] || fail "elsewhere: the game's folder got $(listing "$game")"
[ "$(listing "$user")" = "highscore.dat " ] || fail "elsewhere: the user folder holds $(listing "$user")"
rm -rf "$user"

# 2. From the game's own folder (a double-click): the files beside its rom\, nothing per user.
play "$game" "$game/velmora.exe" beside
expect_files beside "$game"
[ ! -e "$user" ] || fail "beside: $user was made: $(listing "$user")"
rm -f "$game/highscore.dat"

# 3. At the top of a drive: "V:\" is the executable's folder (not "V:", the drive's current folder).
if ln -s "$game" "$drive" 2>/dev/null; then
    play "$scratch/elsewhere" 'V:\velmora.exe' root
    expect_files root "$user"
    [ -z "$(listing "$scratch/elsewhere")" ] || fail "root: the working directory got $(listing "$scratch/elsewhere")"
    rm -f "$drive"
    rm -rf "$user"
else
    echo "same root: not tried (no drive V: could be made)"
fi

# 4. No rom\ anywhere: one line naming both folders looked in, status 1, nothing written.
mkdir -p "$scratch/bare"
cp "$win_exe" "$scratch/bare/velmora.exe"
(cd "$scratch/elsewhere" && "$run" "$scratch/bare/velmora.exe" --headless --frames 10 >"$scratch/bare.out" 2>&1)
status=$?
if [ $status = 1 ] && grep -q "cannot find the game's rom/ folder: looked in .*elsewhere\\\\rom and .*bare\\\\rom" "$scratch/bare.out"; then
    echo "same nowhere: $(cat "$scratch/bare.out")"
else
    fail "nowhere: status $status"; cat "$scratch/bare.out"
fi
[ -z "$(listing "$scratch/elsewhere")" ] || fail "nowhere: the working directory got $(listing "$scratch/elsewhere")"
[ ! -e "$user" ] || fail "nowhere: $user was made"
exit $failed
