// Feeds arbitrary "highscore.dat" contents to the table reader, whole and split in two reads.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "scenes/scenes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    int32_t whole[HIGHSCORE_COUNT] = {-1, -1, -1, -1, -1};
    HighscoreParse(text, size, whole);
    for (int32_t value : whole) {
        // Every entry read is a digit-only piece within 32 bits; untouched ones keep their marker.
        if (value < -1) abort();
    }

    // The file is read in chunks: any split of the text must give the same table.
    const size_t cut = size > 0 ? data[0] % (size + 1) : 0;
    int32_t split[HIGHSCORE_COUNT] = {-1, -1, -1, -1, -1};
    HIGHSCORE_READER reader;
    HighscoreReaderStart(reader);
    HighscoreReaderFeed(reader, text, cut, split);
    HighscoreReaderFeed(reader, text + cut, size - cut, split);
    HighscoreReaderFinish(reader, split);
    if (std::memcmp(whole, split, sizeof whole) != 0) abort();

    // What is written reads back as the same table.
    int32_t table[HIGHSCORE_COUNT];
    std::memcpy(table, whole, sizeof table);
    HighscoreMerge(table, size > 1 ? data[1] * 397 : 0);
    char out[HIGHSCORE_TEXT_MAX];
    const size_t length = HighscoreFormat(table, out);
    int32_t back[HIGHSCORE_COUNT] = {};
    HighscoreParse(out, length, back);
    for (int n = 0; n < HIGHSCORE_COUNT; n++) {
        if (table[n] >= 0 && back[n] != table[n]) abort();
    }
    return 0;
}
