#!/bin/bash
# The editor's two map sources on Windows, under Wine. Windows cannot swap data\ for a rebuilt copy in
# one rename as Linux does, so the pair goes in through a journal (platform/fileSet.cpp):
# both new files written and flushed as NAME.save-new, the journal data\.velmora-save committed, the
# two moves, the journal deleted. Here the states a kill can leave at each step are laid out by hand and
# the next start of the game must end with one whole pair, old or new, and nothing left over; a save
# made over a cut-short one, and an ordinary one, must write what the Linux build writes, byte for byte.
# mapsave_test.sh VELMORA_EXE LINUX_EXE SOURCE_DIR
source "$(dirname "$0")/common.sh"
need linux
h=gameMap_dataFile.h cpp=gameMap_dataFile.cpp
save="--headless --editor --frames 200 --seed 3 --replay $src/tests/windows/editor_save.replay"

# The new pair is what the Linux build saves with the replay (the maps built into the game); the old
# pair is the tree's with a line more in each, as an earlier save could have left them.
old=$scratch/old new=$scratch/new
mkdir -p "$old" "$new/data"
for f in "$h" "$cpp"; do
    { cat "$src/data/$f"; printf '// an earlier save\r\n'; } >"$old/$f"
done
ln -s "$src/rom" "$new/rom"
cp "$old/$h" "$old/$cpp" "$new/data/"
(cd "$new" && "$linux_exe" $save >out.txt 2>&1) || { echo "FAIL the Linux save"; cat "$new/out.txt"; exit 1; }
new=$new/data
if cmp -s "$old/$h" "$new/$h" || cmp -s "$old/$cpp" "$new/$cpp"; then
    echo "FAIL the replay's save does not change both files"; exit 1
fi
journal=$(printf '%s\n%s\nend\n' "$h" "$cpp")

# A folder for one case: rom\ and a data\ with the given header and source.
lay() {
    local dir=$scratch/$1
    mkdir -p "$dir/data"
    ln -s "$src/rom" "$dir/rom"
    cp "$2/$h" "$dir/data/$h"
    cp "$3/$cpp" "$dir/data/$cpp"
    echo "$dir"
}
# The game started once in DIR with OPTIONS; its error output in DIR/out.txt.
start() {
    local dir=$1; shift
    (cd "$dir" && "$run" "$win_exe" "$@" >out.txt 2>&1)
    echo $? >"$dir/status"
}
# DIR/data must hold exactly the pair of FROM (old or new) and nothing else.
expect_pair() {
    local name=$1 dir=$2 from=$3 label=$4
    local left
    left=$(cd "$dir/data" && ls -A | grep -v -x -e "$h" -e "$cpp" | tr '\n' ' ')
    if [ "$(cat "$dir/status")" != 0 ]; then
        fail "$name: exit status $(cat "$dir/status")"; head -n 5 "$dir/out.txt"
    elif ! cmp -s "$from/$h" "$dir/data/$h" || ! cmp -s "$from/$cpp" "$dir/data/$cpp"; then
        fail "$name: data\\ does not hold the whole $label pair"
        cmp "$from/$h" "$dir/data/$h"; cmp "$from/$cpp" "$dir/data/$cpp"
    elif [ -n "$left" ]; then
        fail "$name: left in data\\: $left"
    else
        echo "same $name: the whole $label pair, nothing left over"
    fi
}

# Killed after the first move: the new header beside the old source, the new source and the journal
# waiting. The next start finishes the save.
dir=$(lay after_first_move "$new" "$old")
cp "$new/$cpp" "$dir/data/$cpp.save-new"
printf '%s\n' "$journal" >"$dir/data/.velmora-save"
start "$dir" --headless --frames 5
expect_pair after_first_move "$dir" "$new" new
grep -q "finished the save that was cut short" "$dir/out.txt" || fail "after_first_move: nothing said about it"

# Killed after both moves, before the journal was deleted: only the journal goes.
dir=$(lay after_both_moves "$new" "$new")
printf '%s\n' "$journal" >"$dir/data/.velmora-save"
start "$dir" --headless --frames 5
expect_pair after_both_moves "$dir" "$new" new

# Killed before the journal was in place: the old pair stands; the strays, a minute old, go.
dir=$(lay before_journal "$old" "$old")
printf 'half a header' >"$dir/data/$h.save-new"
printf 'half a source' >"$dir/data/$cpp.save-new"
printf '%s\n' "$h" >"$dir/data/.velmora-save.tmp"
touch -d '2 minutes ago' "$dir/data/$h.save-new" "$dir/data/$cpp.save-new"
start "$dir" --headless --frames 5
expect_pair before_journal "$dir" "$old" old

# Strays younger than a minute may be another game's save in progress: left alone.
dir=$(lay young_strays "$old" "$old")
printf 'half a header' >"$dir/data/$h.save-new"
start "$dir" --headless --frames 5
if [ -e "$dir/data/$h.save-new" ] && cmp -s "$old/$h" "$dir/data/$h"; then
    echo "same young_strays: a save in progress is not touched"
else
    fail "young_strays: a stray younger than a minute was taken"
fi

# A file of that name that is not our journal moves nothing.
dir=$(lay foreign_journal "$old" "$old")
printf 'not a journal\n' >"$dir/data/.velmora-save"
cp "$new/$cpp" "$dir/data/$cpp.save-new"
start "$dir" --headless --frames 5
if cmp -s "$old/$h" "$dir/data/$h" && cmp -s "$old/$cpp" "$dir/data/$cpp" && grep -q "not a save journal" "$dir/out.txt"; then
    echo "same foreign_journal: left alone, and said so"
else
    fail "foreign_journal: the pair changed or nothing was said"; cat "$dir/out.txt"
fi

# A save over a cut-short one: the pair the Linux build writes, and no journal left.
dir=$(lay save_after_cut "$new" "$old")
printf 'an older source' >"$dir/data/$cpp.save-new"
printf '%s\n' "$journal" >"$dir/data/.velmora-save"
start "$dir" $save
expect_pair save_after_cut "$dir" "$new" new

# An ordinary save: byte for byte the Linux build's (CR LF, code page 932), nothing left over.
dir=$(lay plain_save "$old" "$old")
start "$dir" $save
expect_pair plain_save "$dir" "$new" new

# A source the player made read-only: nothing is written, the old pair stays whole.
dir=$(lay read_only "$old" "$old")
chmod a-w "$dir/data/$cpp"
start "$dir" $save
chmod u+w "$dir/data/$cpp"
expect_pair read_only "$dir" "$old" old
grep -q "maps not saved: data/$cpp: read-only" "$dir/out.txt" || fail "read_only: not said: $(cat "$dir/out.txt")"
exit $failed
