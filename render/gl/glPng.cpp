// PNG writing for screenshots, through stb_image_write compiled into this one unit.
#include <cstdint>
#include <cstdio>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/platform.h"
#include "render/gl/glRender.h"

struct GL_PNG_FILE {
    FILE* file;
    bool failed;
};

static void GLPngWriteBytes(void* context, void* data, int size) {
    GL_PNG_FILE* out = static_cast<GL_PNG_FILE*>(context);
    if (size > 0 && fwrite(data, 1, static_cast<size_t>(size), out->file) != static_cast<size_t>(size)) out->failed = true;
}

// Every write and the close are checked: a full disk must not pass for a written screenshot. The picture
// goes under a temporary name first, so a failed one leaves no empty file and an earlier picture of
// that name stays.
bool GLPngWrite(const char* path, int32_t width, int32_t height, const uint8_t* rgb) {
    PLATFORM_OUTPUT output;
    if (!PlatformOutputOpen(&output, path)) return false;
    GL_PNG_FILE out = {static_cast<FILE*>(output.file), false};
    const bool encoded = stbi_write_png_to_func(GLPngWriteBytes, &out, width, height, 3, rgb, width * 3) != 0;
    return PlatformOutputClose(&output, encoded && !out.failed);
}
