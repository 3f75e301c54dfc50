#!/bin/bash
# The zip of `make windows-dist` (tools/windows/dist.sh): the program, rom\ without the GL and HLSL
# sources, and a README.txt whose every line ends in CR LF.
# dist_test.sh VELMORA_EXE LINUX_EXE SOURCE_DIR
source "$(dirname "$0")/common.sh"
need zip unzip

"$src/tools/windows/dist.sh" "$(dirname "$win_exe")" "$scratch" >/dev/null || fail "dist.sh failed"
zip=$scratch/velmora-windows.zip
listing=$(unzip -Z1 "$zip" 2>/dev/null)
for want in velmora/velmora.exe velmora/README.txt velmora/rom/shaderVS.cso velmora/rom/shaderPS.cso; do
    grep -qx "$want" <<<"$listing" || fail "zip: no $want"
done
grep -q '\.glsl$\|\.hlsl$' <<<"$listing" && fail "zip: shader sources packed"
unzip -p "$zip" velmora/README.txt >"$scratch/README.txt"
lines=$(wc -l <"$scratch/README.txt")
crlf=$(grep -c $'\r$' "$scratch/README.txt")
if [ "$lines" -gt 0 ] && [ "$crlf" = "$lines" ] && ! grep -q $'\r\r' "$scratch/README.txt"; then
    echo "same readme: all $lines lines end in CR LF"
else
    fail "readme: $crlf of $lines lines end in CR LF"
fi
exit $failed
