// romcheck: checks that every texture, sound and shader of rom/ loads with the game's own loaders,
// and decodes single files for inspection.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/platform.h"
#include "render/render.h"
#include "tools/romcheck/romcheck.h"

namespace fs = std::filesystem;

// A file of the rom/ the game itself would read: the working directory's, else the installed one.
static std::string RomcheckRomPath(const std::string& named) {
    char path[FILES_PATH_MAX];
    return RomPath(named.c_str(), path, sizeof path) ? std::string(path) : named;
}

// "rom:/texture/x.tga" names the file rom/texture/x.tga, as the texture loader reads it.
static std::string RomcheckTexturePath(const char* romPath) {
    std::string path = romPath;
    if (path.size() > 3) path.erase(3, 1);
    return RomcheckRomPath(path);
}

static bool RomcheckTexture(const std::string& path) {
    TGA_IMAGE image;
    const char* reason = nullptr;
    if (!TgaDecodeFile(path.c_str(), image, &reason)) {
        fprintf(stderr, "romcheck: texture %s: %s\n", path.c_str(), reason);
        return false;
    }
    TgaImageFree(image);
    return true;
}

// The shaders are compiled by the GL driver at start-up; here they must at least be readable GLSL 3.30.
static bool RomcheckShader(const char* named) {
    static char source[RENDER_SHADER_SOURCE_MAX];
    const std::string full = RomcheckRomPath(named);
    const char* path = full.c_str();
    if (!RenderShaderSourceLoad(path, source, sizeof source)) {
        fprintf(stderr, "romcheck: shader %s: missing, empty or larger than %zu bytes\n", path, sizeof source - 1);
        return false;
    }
    if (strncmp(source, "#version 330", 12) != 0 || !strstr(source, "void main")) {
        fprintf(stderr, "romcheck: shader %s: not a GLSL 3.30 shader with a main function\n", path);
        return false;
    }
    return true;
}

static int RomcheckAll() {
    char message[2 * FILES_PATH_MAX + 128];
    if (!FilesLocate(message, sizeof message)) {
        fprintf(stderr, "romcheck: %s\n", message);
        return 1;
    }
    int failures = 0;
    int textures = 0;
    std::set<std::string> checked;
    for (int32_t id = 0; id < TEXTURE_ID_MAX; id++) {
        const std::string path = RomcheckTexturePath(texture_paths[id]);
        checked.insert(path);
        textures++;
        if (!RomcheckTexture(path)) failures++;
    }
    // Images in the folder that the table does not name must load too: they are the game's art.
    std::error_code error;
    const std::string folder = RomcheckRomPath("rom/texture");
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file() || it->path().extension() != ".tga") continue;
        const std::string path = it->path().generic_string();
        if (checked.count(path)) continue;
        textures++;
        if (!RomcheckTexture(path)) failures++;
    }
    if (!RomcheckShader(RENDER_SHADER_VS_FILE)) failures++;
    if (!RomcheckShader(RENDER_SHADER_PS_FILE)) failures++;
    failures += RomcheckSounds();
    if (failures) {
        fprintf(stderr, "romcheck: %d asset(s) of rom/ do not load\n", failures);
        return 1;
    }
    printf("romcheck: %d textures, 2 shaders and the sound table load\n", textures);
    return 0;
}

// PAM: P7 header, then RGBA rows top to bottom.
static int RomcheckTgaCommand(const char* in, const char* out) {
    TGA_IMAGE image;
    const char* reason = nullptr;
    if (!TgaDecodeFile(in, image, &reason)) {
        fprintf(stderr, "romcheck: %s: %s\n", in, reason);
        return 1;
    }
    FILE* file = fopen(out, "wb");
    bool ok = file != nullptr;
    if (ok) {
        fprintf(file, "P7\nWIDTH %u\nHEIGHT %u\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", image.width,
                image.height);
        const size_t bytes = static_cast<size_t>(image.width) * image.height * 4;
        ok = fwrite(image.pixels, 1, bytes, file) == bytes;
        ok = fclose(file) == 0 && ok;
    }
    TgaImageFree(image);
    if (!ok) {
        fprintf(stderr, "romcheck: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 1) return RomcheckAll();
    if (argc == 4 && strcmp(argv[1], "tga") == 0) return RomcheckTgaCommand(argv[2], argv[3]);
    if (argc == 3 && strcmp(argv[1], "wav") == 0) return RomcheckWavCommand(argv[2]);
    fprintf(stderr, "usage: romcheck | romcheck tga IN OUT.pam | romcheck wav IN\n");
    return 2;
}
