// Feeds arbitrary "highscore.dat" contents to the table reader, whole, split in two reads and behind a byte order mark.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "scenes/scenes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    int32_t whole[HIGHSCORE_COUNT] = {-1, -1, -1, -1, -1};
    const bool skipped = HighscoreParse(text, size, whole);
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
    if (std::memcmp(whole, split, sizeof whole) != 0 || reader.skipped != skipped) abort();

    // A UTF-8 byte order mark before the text changes nothing, not even whether anything was passed over
    // (unless the text starts with a mark of its own, which then is just bytes).
    static uint8_t marked[3 + 65536];
    const bool ownMark = size > 0 && (data[0] == 0xEF || data[0] == 0xFF || data[0] == 0xFE);
    if (size <= 65536 && !ownMark) {
        marked[0] = 0xEF;
        marked[1] = 0xBB;
        marked[2] = 0xBF;
        std::memcpy(marked + 3, data, size);
        int32_t withMark[HIGHSCORE_COUNT] = {-1, -1, -1, -1, -1};
        const bool markedSkipped = HighscoreParse(reinterpret_cast<const char*>(marked), size + 3, withMark);
        if (std::memcmp(whole, withMark, sizeof whole) != 0 || markedSkipped != skipped) abort();
    }

    // What is written reads back as the same table.
    int32_t table[HIGHSCORE_COUNT];
    std::memcpy(table, whole, sizeof table);
    HighscoreMerge(table, size > 1 ? data[1] * 397 : 0);
    char out[HIGHSCORE_TEXT_MAX];
    const size_t length = HighscoreFormat(table, out);
    int32_t back[HIGHSCORE_COUNT] = {};
    const bool backSkipped = HighscoreParse(out, length, back);
    bool allRead = true;
    for (int n = 0; n < HIGHSCORE_COUNT; n++) {
        if (table[n] >= 0 && back[n] != table[n]) abort();
        allRead = allRead && table[n] >= 0;
    }
    // What the game writes holds nothing to keep a copy of.
    if (allRead && backSkipped) abort();
    return 0;
}
