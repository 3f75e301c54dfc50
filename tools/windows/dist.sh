#!/bin/bash
# Packs the Windows version: velmora.exe, rom\ without the GL and HLSL sources, and README.txt with
# the CR LF line ends a Windows reader expects, as OUT/velmora-windows.zip (the folder unpacked
# beside it as OUT/dist/velmora).
# tools/windows/dist.sh WIN_BUILD OUT
set -eu
build=${1:?usage: dist.sh WIN_BUILD OUT} out=${2:?usage: dist.sh WIN_BUILD OUT}
src=$(cd "$(dirname "$0")/../.." && pwd)
folder=$out/dist/velmora
rm -rf "$out/dist" && mkdir -p "$folder"
cp "$build/velmora.exe" "$folder/"
cp -r "$src/rom" "$folder/"
rm -f "$folder"/rom/*.glsl "$folder"/rom/*.hlsl
# Every line ends in CR LF, whatever the source file's ends were.
sed 's/\r*$/\r/' "$src/tools/windows/README.txt" >"$folder/README.txt"
cd "$out/dist" && rm -f ../velmora-windows.zip && zip -qr ../velmora-windows.zip velmora
echo "$out/velmora-windows.zip"
