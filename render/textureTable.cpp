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

// The message of an image that cannot be had, on stderr and in a box.
static void TextureFailureShow(const char* file, const char* reason) {
    fprintf(stderr, "velmora: texture %s: %s\n", file, reason ? reason : "bad path");
    PlatformMessageBox("テクスチャが読み込めなかった", file, PLATFORM_MSGBOX_OK);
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
        TextureFailureShow(file, reason);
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

// Per slot, the record whose image it waits for, plus one (0: none): a slot taken at start for an
// image made on its first draw. The count of such slots lets a draw check one number while none wait.
static int32_t texture_late_records[TEXTURE_SLOT_COUNT];
static int32_t texture_late_count;

// A slot for record `id`'s image, whose file's header was read into `header`: held now, with no
// device texture until its first draw. 0 when the table is full.
static int32_t TextureSlotHold(const TGA_IMAGE& header, int32_t id) {
    for (int32_t i = 0; i < TEXTURE_SLOT_COUNT; i++) {
        if (!texture_slots[i].used) {
            texture_slots[i] =
                TEXTURE_SLOT{true, 0, static_cast<int32_t>(header.width), static_cast<int32_t>(header.height)};
            texture_late_records[i] = id + 1;
            texture_late_count++;
            return i;
        }
    }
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

// A second slot on the device texture of `slot` (or waiting for the same image): the same pixels,
// held once. 0 when the table is full.
static int32_t TextureSlotShare(int32_t slot) {
    for (int32_t i = 0; i < TEXTURE_SLOT_COUNT; i++) {
        if (!texture_slots[i].used) {
            texture_slots[i] = texture_slots[slot];
            texture_late_records[i] = texture_late_records[slot];
            if (texture_late_records[i] != 0) texture_late_count++;
            return i;
        }
    }
    return 0;
}

// Each image's header, read once at start for the reserve and for the choice of the images
// the backend makes on their first draw (those this large whose header it takes). Any other image, a
// broken one among them, is loaded at start as before.
struct TEXTURE_HEADER {
    TGA_IMAGE header;
    bool described;
    bool late;
};
static TEXTURE_HEADER texture_headers[TEXTURE_ID_MAX];

static void TextureHeadersRead() {
    const uint32_t late = render_backend->textureLateTexels;
    for (int32_t id = 0; id < TEXTURE_ID_MAX; id++) {
        TEXTURE_HEADER& entry = texture_headers[id];
        char file[FILES_PATH_MAX];
        entry.described = TextureFileName(texture_paths[id], file, sizeof file) &&
                          TgaDescribeFile(file, entry.header, nullptr, render_backend->textureSizeMax());
        entry.late = entry.described && late > 0 &&
                     static_cast<uint64_t>(entry.header.width) * entry.header.height >= late;
    }
}

// Each record loads its file twice, for its two slots; the file is decoded once, and the second slot
// shares the first one's device texture (the pixels are the same). Each load still fails, with its
// own message, when the decode did.
// The device textures the table will make, by size and format, reserved before any is made: the
// plain texture and one per record (its second slot shares it). A file that cannot be described
// reserves nothing; one that is described and then refused leaves its room unused.
static void TextureTableReserve(const TEXTURE_HEADER* headers) {
    struct TEXTURE_GROUP {
        uint32_t width, height;
        bool srgb;
        int32_t count;
    };
    TEXTURE_GROUP groups[TEXTURE_ID_MAX + 1];
    int32_t groupCount = 0;
    for (int32_t k = -1; k < TEXTURE_ID_MAX; k++) {
        const TEXTURE_HEADER& entry = headers[k < 0 ? TEXTURE_ID_GRAY : k];
        // An image made on its first draw comes after the arrays are made.
        if (!entry.described || (k >= 0 && entry.late)) continue;
        const TGA_IMAGE& header = entry.header;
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
    const bool headersNeeded = render_backend->textureReserve || render_backend->textureLateTexels > 0;
    if (headersNeeded) TextureHeadersRead();
    if (render_backend->textureReserve) TextureTableReserve(texture_headers);
    TextureLoad(texture_paths[TEXTURE_ID_GRAY]);
    for (int32_t id = 0; id < TEXTURE_ID_MAX; id++) {
        TEXTURE_RECORD& record = texture_records[id];
        record.loaded = 1;
        snprintf(record.path, sizeof record.path, "%s", texture_paths[id]);
        char file[FILES_PATH_MAX];
        TGA_IMAGE image;
        if (headersNeeded && texture_headers[id].late) {
            record.slot = TextureSlotHold(texture_headers[id].header, id);
            record.altSlot = record.slot > 0 ? TextureSlotShare(record.slot) : 0;
            continue;
        }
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

void TextureSlotReady(int32_t slot) {
    if (texture_late_count == 0 || slot < 0 || slot >= TEXTURE_SLOT_COUNT || texture_late_records[slot] == 0) return;
    const int32_t waited = texture_late_records[slot];
    char file[FILES_PATH_MAX];
    TGA_IMAGE image;
    const char* reason;
    const bool decoded = TextureDecode(texture_records[waited - 1].path, file, sizeof file, image, &reason);
    uint32_t handle = 0;
    const bool made = decoded && render_backend->textureCreate(image, &handle);
    TgaImageFree(image);
    // Once, as a failed load at start would have shown it; the slots then draw as slot 0 does.
    if (!made) TextureFailureShow(file, decoded ? "the graphics device refused the texture" : reason);
    TEXTURE_SLOT fallback = texture_slots[0];
    fallback.used = true;
    for (int32_t i = 0; i < TEXTURE_SLOT_COUNT; i++) {
        if (texture_late_records[i] != waited) continue;
        texture_late_records[i] = 0;
        texture_late_count--;
        if (made) {
            texture_slots[i].handle = handle;
        } else {
            texture_slots[i] = fallback;
        }
    }
}

// A device texture shared by two slots is released with the last of them.
static void TextureSlotRelease(int32_t slot) {
    if (slot < 0 || slot >= TEXTURE_SLOT_COUNT || !texture_slots[slot].used) return;
    const uint32_t handle = texture_slots[slot].handle;
    texture_slots[slot] = TEXTURE_SLOT{};
    // One still waiting for its first draw has no device texture.
    if (texture_late_records[slot] != 0) {
        texture_late_records[slot] = 0;
        texture_late_count--;
        return;
    }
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
