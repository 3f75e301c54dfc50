// screengrab OUT.png: writes the whole Windows desktop as PNG, to look at the control window and
// the message boxes, which are not part of the game's own screenshots.
#include <windows.h>

#include <cstdio>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

// Copies the primary monitor's pixels into a memory bitmap with GDI, reads them back as 32-bit
// rows, drops the fourth byte and lets stb_image_write save the rest as PNG. Exits 2 on a wrong
// argument count, 1 when the PNG cannot be written, else 0.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screengrab OUT.png\n");
        return 2;
    }
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height asks GetDIBits for rows from top to bottom, the order stbi_write_png
    // expects; a positive one would give the picture upside down.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<unsigned char> bgra(static_cast<size_t>(w) * h * 4), rgb(static_cast<size_t>(w) * h * 3);
    GetDIBits(memory, bitmap, 0, h, bgra.data(), &info, DIB_RGB_COLORS);
    for (size_t p = 0; p < static_cast<size_t>(w) * h; p++) {
        // GDI stores blue, green, red and a fourth byte, so red comes from offset 2 and blue from
        // offset 0.
        rgb[3 * p] = bgra[4 * p + 2];
        rgb[3 * p + 1] = bgra[4 * p + 1];
        rgb[3 * p + 2] = bgra[4 * p];
    }
    const bool ok = stbi_write_png(argv[1], w, h, 3, rgb.data(), w * 3) != 0;
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok ? 0 : 1;
}
