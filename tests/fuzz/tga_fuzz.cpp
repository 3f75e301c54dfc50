// Fuzz target: any bytes through the TGA decoder; a decoded image must be fully readable.
#include <cstddef>
#include <cstdint>

#include "render/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TGA_IMAGE image;
    const char* reason = nullptr;
    if (TgaDecode(data, size, image, &reason)) {
        // Touch every pixel so the sanitizers see a short buffer.
        uint32_t sum = 0;
        const size_t bytes = static_cast<size_t>(image.width) * image.height * 4;
        for (size_t i = 0; i < bytes; i++) sum += image.pixels[i];
        if (image.width == 0 || image.height == 0 || (sum == 1 && bytes == 0)) __builtin_trap();
        TgaImageFree(image);
    } else if (!reason || image.pixels) {
        __builtin_trap();
    }
    return 0;
}
