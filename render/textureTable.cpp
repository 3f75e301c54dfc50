// The texture table: the image files of the game (TEXTURE_TABLE in render.h), their records, the slot table and the loader.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "render/renderBackend.h"

const char* const texture_paths[TEXTURE_ID_MAX] = {
#define TEXTURE_PATH_OF(name, path) path,
    TEXTURE_TABLE(TEXTURE_PATH_OF)
#undef TEXTURE_PATH_OF
};

TEXTURE_RECORD texture_records[TEXTURE_ID_MAX];
TEXTURE_RECORD number_texture;
TEXTURE_SLOT texture_slots[TEXTURE_SLOT_COUNT];

// The file a "rom:" path names in the rom/ found at start-up (the working directory's or the
// installed one): "rom:/texture/x.tga" is rom/texture/x.tga, the fourth character gone. False, with
// the path as given in `file`, when it names nothing that can be read.
static bool TextureFileName(const char* path, char* file, size_t size) {
    char named[512];
    const size_t length = path ? strlen(path) : 0;
    bool ok = length >= 3 && length < sizeof named;
    if (ok) {
        if (length == 3) {
            memcpy(named, path, 4);
        } else {
            memcpy(named, path, 3);
            memcpy(named + 3, path + 4, length - 3);
        }
    } else {
        snprintf(named, sizeof named, "%s", path ? path : "");
    }
    if (!RomPath(named, file, size)) {
        ok = false;
        snprintf(file, size, "%s", named);
    }
    return ok;
}

// One load of a decoded image (`decoded` false: it could not be, for `reason`) into a device
// texture and a slot; the failure message and slot 0 when either cannot be had.
static int32_t TextureSlotMake(const char* file, bool decoded, const TGA_IMAGE& image, const char* reason) {
    uint32_t handle = 0;
    bool ok = decoded;
    if (ok) {
        ok = render_backend->textureCreate(image, &handle);
        if (!ok) reason = "the graphics device refused the texture";
    }
    if (!ok) {
        fprintf(stderr, "velmora: texture %s: %s\n", file, reason ? reason : "bad path");
        PlatformMessageBox("テクスチャが読み込めなかった", file, PLATFORM_MSGBOX_OK);
        return 0;
    }
    const int32_t width = static_cast<int32_t>(image.width), height = static_cast<int32_t>(image.height);
    for (int32_t i = 0; i < TEXTURE_SLOT_COUNT; i++) {
        if (!texture_slots[i].used) {
            texture_slots[i] = TEXTURE_SLOT{true, handle, width, height};
            return i;
        }
    }
    // The table is full: the texture is not kept.
    render_backend->textureRelease(handle);
    return 0;
}

static bool TextureDecode(const char* path, char* file, size_t size, TGA_IMAGE& image, const char** reason) {
    image = TGA_IMAGE{};
    *reason = nullptr;
    return TextureFileName(path, file, size) && TgaDecodeFile(file, image, reason, render_backend->textureSizeMax());
}

int32_t TextureLoad(const char* path) {
    char file[FILES_PATH_MAX];
    TGA_IMAGE image;
    const char* reason;
    const bool decoded = TextureDecode(path, file, sizeof file, image, &reason);
    const int32_t slot = TextureSlotMake(file, decoded, image, reason);
    TgaImageFree(image);
    return slot;
}

// A second slot on the device texture of `slot`: the same pixels, held once. 0 when the table is full.
static int32_t TextureSlotShare(int32_t slot) {
    for (int32_t i = 0; i < TEXTURE_SLOT_COUNT; i++) {
        if (!texture_slots[i].used) {
            texture_slots[i] = texture_slots[slot];
            return i;
        }
    }
    return 0;
}

// Each record loads its file twice, for its two slots; the file is decoded once, and the second slot
// shares the first one's device texture (the pixels are the same). Each load still fails, with its
// own message, when the decode did.
// The device textures the table will make, by size and format, reserved before any is made: the
// plain texture and one per record (its second slot shares it). A file that cannot be described
// reserves nothing; one that is described and then refused leaves its room unused.
static void TextureTableReserve() {
    struct TEXTURE_GROUP {
        uint32_t width, height;
        bool srgb;
        int32_t count;
    };
    TEXTURE_GROUP groups[TEXTURE_ID_MAX + 1];
    int32_t groupCount = 0;
    for (int32_t k = -1; k < TEXTURE_ID_MAX; k++) {
        char file[FILES_PATH_MAX];
        TGA_IMAGE header;
        if (!TextureFileName(texture_paths[k < 0 ? TEXTURE_ID_GRAY : k], file, sizeof file) ||
            !TgaDescribeFile(file, header)) {
            continue;
        }
        int32_t g = 0;
        while (g < groupCount && !(groups[g].width == header.width && groups[g].height == header.height &&
                                   groups[g].srgb == header.srgb)) {
            g++;
        }
        if (g == groupCount) groups[groupCount++] = TEXTURE_GROUP{header.width, header.height, header.srgb, 0};
        groups[g].count++;
    }
    for (int32_t g = 0; g < groupCount; g++) {
        render_backend->textureReserve(groups[g].width, groups[g].height, groups[g].srgb, groups[g].count);
    }
}

void TextureTableInit() {
    if (render_backend->textureReserve) TextureTableReserve();
    TextureLoad(texture_paths[TEXTURE_ID_GRAY]);
    for (int32_t id = 0; id < TEXTURE_ID_MAX; id++) {
        TEXTURE_RECORD& record = texture_records[id];
        record.loaded = 1;
        snprintf(record.path, sizeof record.path, "%s", texture_paths[id]);
        char file[FILES_PATH_MAX];
        TGA_IMAGE image;
        const char* reason;
        const bool decoded = TextureDecode(record.path, file, sizeof file, image, &reason);
        record.slot = TextureSlotMake(file, decoded, image, reason);
        record.altSlot =
            record.slot > 0 ? TextureSlotShare(record.slot) : TextureSlotMake(file, decoded, image, reason);
        TgaImageFree(image);
    }
    // The number drawer reads its own copy; taken here too so it holds even before the quad exists.
    number_texture = texture_records[TEXTURE_ID_NUMBER];
}

// A device texture shared by two slots is released with the last of them.
static void TextureSlotRelease(int32_t slot) {
    if (slot < 0 || slot >= TEXTURE_SLOT_COUNT || !texture_slots[slot].used) return;
    const uint32_t handle = texture_slots[slot].handle;
    texture_slots[slot] = TEXTURE_SLOT{};
    for (const TEXTURE_SLOT& other : texture_slots) {
        if (other.used && other.handle == handle) return;
    }
    render_backend->textureRelease(handle);
}

void TextureTableRelease() {
    for (int32_t id = 0; id < TEXTURE_ID_MAX; id++) {
        TextureSlotRelease(texture_records[id].slot);
        TextureSlotRelease(texture_records[id].altSlot);
    }
    for (int32_t i = 0; i < TEXTURE_SLOT_COUNT; i++) TextureSlotRelease(i);
}
