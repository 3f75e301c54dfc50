// Replays every file of a fuzz corpus folder through the target once, as an ordinary test.
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    // A target may change the working folder (the whole-game one plays in a scratch folder).
    char folder[PATH_MAX];
    if (!realpath(argv[1], folder)) {
        std::fprintf(stderr, "%s: cannot open corpus folder\n", argv[1]);
        return 2;
    }
    DIR* dir = opendir(folder);
    if (!dir) {
        std::fprintf(stderr, "%s: cannot open corpus folder\n", argv[1]);
        return 2;
    }
    int count = 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::string path = std::string(folder) + "/" + entry->d_name;
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) continue;
        std::vector<uint8_t> bytes;
        uint8_t buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++count;
    }
    closedir(dir);
    std::printf("replayed %d corpus files from %s\n", count, argv[1]);
    return count > 0 ? 0 : 1;
}
