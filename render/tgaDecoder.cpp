// The TGA decoder: the accepted subset of Truevision TGA turned into RGBA8 rows, top row first.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "render/render.h"

// Decoding runs header first, pixels last: TgaDecode checks the header fields, steps over the
// image ID and colour map, asks TgaExtensionRead for alpha mode and gamma, then fills one
// malloc'ed buffer row by row. A TGA_DECODE carries the read position and colour map from packet
// to packet, and TgaPixelsConvert turns each stretch of stored pixels into r, g, b, a. Failures
// inside TgaDecode leave through TgaRefuse, so a refused image holds no pixels. TgaDecodeFile and
// TgaDescribeFile wrap this for paths, the second reading only the description. A decoded image
// owns its pixels until TgaImageFree.
static uint32_t TgaRead16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }

// Low half first, as the format is little-endian: bytes 01 02 03 04 give 0x04030201. The caller
// must have checked that four bytes are there.
static uint32_t TgaRead32(const uint8_t* p) { return TgaRead16(p) | (TgaRead16(p + 2) << 16); }

// Callable before and after the pixel buffer exists, since free accepts the null pointer of a
// fresh image. The text is stored as a bare pointer, so it has to be a string that outlives the
// call, such as a literal.
static bool TgaRefuse(TGA_IMAGE& image, const char** reason, const char* text) {
    free(image.pixels);
    image = TGA_IMAGE{};
    image.alphaMode = -1;
    if (reason) *reason = text;
    return false;
}

// The decoding state shared by the raw and run-length paths.
struct TGA_DECODE {
    const uint8_t* data;
    size_t size;
    size_t at;  // next byte of pixel data
    // 1 to 4, the header's bits per pixel divided by 8; it selects the loop in TgaPixelsConvert.
    uint32_t bytesPerPixel;
    // Needed beside the depth because one byte per pixel can be a colour index (type 1) or a grey
    // level.
    int32_t imageType;
    // Points into `data` rather than at a copy, so the file buffer must outlive the decoding. Null
    // unless the image type is 1.
    const uint8_t* colourMap;
    // Pixel indices count from colourMapFirst, not from zero: the first stored entry answers to
    // that index.
    uint32_t colourMapFirst, colourMapLength;
};

// `count` stored pixels, `stride` bytes apart in the file (0 for one pixel repeated), into r, g, b, a
// at `out`; the alpha bytes are or-ed into `alphaOr`. False for a colour index outside the colour map.
// Each depth has a loop of its own, as the per-pixel choice of depth cost more than the pixels.
static bool TgaPixelsConvert(const TGA_DECODE& d, const uint8_t* p, uint32_t count, size_t stride, uint8_t* out,
                             uint32_t* alphaOr) {
    uint32_t alpha = 0;
    switch (d.bytesPerPixel) {
        case 1:
            for (uint32_t i = 0; i < count; i++, p += stride, out += 4) {
                if (d.imageType == 1) {
                    const uint32_t index = p[0];
                    // The lower bound is tested first so that the unsigned subtraction cannot
                    // wrap. With first 16 and length 4, index 19 reads entry 3, while 15 and 20
                    // are refused.
                    if (index < d.colourMapFirst || index - d.colourMapFirst >= d.colourMapLength) return false;
                    const uint8_t* entry = d.colourMap + (index - d.colourMapFirst) * 3;
                    // Entries are stored blue, green, red, hence the reversed order.
                    out[0] = entry[2];
                    out[1] = entry[1];
                    out[2] = entry[0];
                } else {
                    // Greyscale: one channel seen as grey, not as red.
                    out[0] = out[1] = out[2] = p[0];
                }
                out[3] = 255;
            }
            // These pixels are opaque by definition, so they count as having alpha without a test
            // per pixel.
            alpha = count ? 255 : 0;
            break;
        case 2:
            for (uint32_t i = 0; i < count; i++, p += stride, out += 4) {
                const uint32_t v = TgaRead16(p);
                const uint32_t b5 = v & 31, g5 = (v >> 5) & 31, r5 = (v >> 10) & 31;
                // The top bits of each 5-bit channel are repeated in the low bits so that the full
                // range is reached: 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132. A plain
                // shift would leave white at 248.
                out[0] = static_cast<uint8_t>((r5 << 3) | (r5 >> 2));
                out[1] = static_cast<uint8_t>((g5 << 3) | (g5 >> 2));
                out[2] = static_cast<uint8_t>((b5 << 3) | (b5 >> 2));
                // The one attribute bit is all the alpha there is, so it becomes either fully
                // opaque or fully clear.
                out[3] = (v & 0x8000) ? 255 : 0;
                alpha |= out[3];
            }
            break;
        case 3:
            for (uint32_t i = 0; i < count; i++, p += stride, out += 4) {
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                out[3] = 255;
            }
            alpha = count ? 255 : 0;
            break;
        // Four bytes per pixel: TgaDecode lets only 8, 16, 24 and 32 bits through.
        default:
            for (uint32_t i = 0; i < count; i++, p += stride, out += 4) {
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                out[3] = p[3];
                alpha |= p[3];
            }
            break;
    }
    *alphaOr |= alpha;
    return true;
}

// The 2.0 footer points at an extension area with the alpha interpretation and the gamma.
static void TgaExtensionRead(const uint8_t* data, size_t size, TGA_IMAGE& image) {
    static const char signature[18] = "TRUEVISION-XFILE.";
    // The 18 bytes compared include the string's terminating zero, which is part of the signature.
    // The 26-byte footer is two 32-bit offsets and then this signature, so the extension offset
    // lies at size - 26.
    if (size >= 26 && memcmp(data + size - 18, signature, 18) == 0) {
        const uint64_t extension = TgaRead32(data + size - 26);
        // Offset zero means there is no extension area. The sum is made in 64 bits, so an offset
        // near 2^32 cannot wrap past the test, and 495 bytes reach just far enough for ext[494].
        if (extension != 0 && extension + 495 <= size) {
            const uint8_t* ext = data + extension;
            image.alphaMode = ext[494];
            const uint32_t numerator = TgaRead16(ext + 478), denominator = TgaRead16(ext + 480);
            // A zero denominator means that no gamma was given; srgb then keeps its default.
            if (denominator != 0) {
                const float gamma = static_cast<float>(numerator) / static_cast<float>(denominator);
                // The ratio is compared with a tolerance because it is rarely exact in a float:
                // 22/10 and 220/100 both count as 2.2.
                image.srgb = fabsf(gamma - 2.2f) < 0.01f || fabsf(gamma - 2.4f) < 0.01f;
            }
        }
    }
}

// 256 MiB of RGBA is an 8192 x 8192 image, far beyond any picture of the game.
constexpr uint64_t TGA_DECODED_BYTES_MAX = 256ull << 20;
// The largest encoding of the largest image: a run-length packet per 32-bit pixel (5 bytes for 4), plus
// the header, image ID, colour map, extension area and footer.
constexpr size_t TGA_FILE_BYTES_MAX = static_cast<size_t>(TGA_DECODED_BYTES_MAX / 4 * 5) + (1u << 20);

// The checks of the header and of the file's length, then (with PIXELS) the decoding; without it the
// image is only described, and nothing is allocated. One body for both, compiled apart, so that the
// decoding loops are laid out as in a decoder of their own.
template <bool PIXELS>
static bool TgaRead(const uint8_t* data, size_t size, TGA_IMAGE& image, const char** reason, uint32_t sideMax) {
    image = TGA_IMAGE{};
    image.alphaMode = -1;
    if (!data || size < 18) return TgaRefuse(image, reason, "shorter than the 18-byte TGA header");

    const uint32_t idLength = data[0];
    const uint32_t colourMapType = data[1];
    const int32_t imageType = data[2];
    const uint32_t colourMapFirst = TgaRead16(data + 3);
    const uint32_t colourMapLength = TgaRead16(data + 5);
    const uint32_t colourMapBits = data[7];
    const uint32_t width = TgaRead16(data + 12);
    const uint32_t height = TgaRead16(data + 14);
    const uint32_t bits = data[16];
    const uint32_t descriptor = data[17];

    if (width == 0 || height == 0) return TgaRefuse(image, reason, "width or height is zero");
    if (descriptor & 0xC0) return TgaRefuse(image, reason, "interleaved rows are not supported");

    switch (imageType) {
        case 0:
            return TgaRefuse(image, reason, "image type 0 holds no image data");
        case 1:
            if (colourMapType != 1 || colourMapLength == 0 || bits != 8 || colourMapBits != 24)
                return TgaRefuse(image, reason, "a colour-mapped image needs 8-bit indices and a 24-bit colour map");
            break;
        case 2:
        case 10:
            if (colourMapType != 0 || colourMapLength != 0)
                return TgaRefuse(image, reason, "a true-colour image must not have a colour map");
            if (bits != 16 && bits != 24 && bits != 32)
                return TgaRefuse(image, reason, "a true-colour image must have 16, 24 or 32 bits per pixel");
            break;
        case 3:
        case 11:
            if (colourMapType != 0 || colourMapLength != 0)
                return TgaRefuse(image, reason, "a greyscale image must not have a colour map");
            if (bits != 8) return TgaRefuse(image, reason, "a greyscale image must have 8 bits per pixel");
            break;
        case 9:
            return TgaRefuse(image, reason, "run-length encoded colour-mapped images are not supported");
        default:
            return TgaRefuse(image, reason, "unknown TGA image type");
    }

    const uint64_t totalBits = static_cast<uint64_t>(width) * height * bits;
    if (totalBits >= (1ull << 35)) return TgaRefuse(image, reason, "image too large (2^35 bits or more)");

    // Image ID, then the colour map, then the pixels.
    uint64_t at = 18ull + idLength;
    if (at > size) return TgaRefuse(image, reason, "the image ID runs past the end of the file");
    TGA_DECODE d = {};
    d.data = data;
    d.size = size;
    d.bytesPerPixel = bits / 8;
    d.imageType = imageType;
    if (imageType == 1) {
        const uint64_t mapBytes = static_cast<uint64_t>(colourMapLength) * 3;
        if (at + mapBytes > size) return TgaRefuse(image, reason, "the colour map runs past the end of the file");
        d.colourMap = data + at;
        d.colourMapFirst = colourMapFirst;
        d.colourMapLength = colourMapLength;
        at += mapBytes;
    }
    d.at = static_cast<size_t>(at);

    TgaExtensionRead(data, size, image);

    // Nothing is allocated until the file is known to hold at least the smallest encoding of the pixels.
    const bool rle = imageType >= 9;
    const uint64_t remaining = size - d.at;
    const uint64_t needed = rle ? static_cast<uint64_t>(height) * ((width + 127) / 128) * (1 + d.bytesPerPixel)
                                : static_cast<uint64_t>(width) * height * d.bytesPerPixel;
    if (needed > remaining) return TgaRefuse(image, reason, "pixel data runs past the end of the file");

    if (width > sideMax || height > sideMax)
        return TgaRefuse(image, reason, "image larger than a texture can be (too wide or too tall)");
    if (static_cast<uint64_t>(width) * height * 4 > TGA_DECODED_BYTES_MAX)
        return TgaRefuse(image, reason, "image larger than a texture can be (over 256 MiB decoded)");

    if (!PIXELS) {
        image.width = width;
        image.height = height;
        image.imageType = imageType;
        image.bitsPerPixel = static_cast<int32_t>(bits);
        if (reason) *reason = nullptr;
        return true;
    }
    const int32_t alphaMode = image.alphaMode;
    const bool srgb = image.srgb;
    image.pixels = static_cast<uint8_t*>(malloc(static_cast<size_t>(width) * height * 4));
    if (!image.pixels) return TgaRefuse(image, reason, "not enough memory for the image");

    const bool topFirst = (descriptor & 0x20) != 0;
    const bool rightToLeft = (descriptor & 0x10) != 0;
    const uint32_t bpp = d.bytesPerPixel;
    uint32_t alphaOr = 0;
    for (uint32_t row = 0; row < height; row++) {
        uint8_t* line = image.pixels + static_cast<size_t>(topFirst ? row : height - 1 - row) * width * 4;
        uint32_t x = 0;
        while (x < width) {
            uint32_t count = width - x;
            bool repeat = false;
            if (rle) {
                if (d.at >= size) return TgaRefuse(image, reason, "pixel data runs past the end of the file");
                const uint8_t header = data[d.at++];
                count = (header & 0x7Fu) + 1;
                repeat = (header & 0x80u) != 0;
                if (x + count > width) return TgaRefuse(image, reason, "a run-length packet runs past the end of its row");
            }
            const uint64_t packetBytes = repeat ? bpp : static_cast<uint64_t>(count) * bpp;
            if (packetBytes > size - d.at) return TgaRefuse(image, reason, "pixel data runs past the end of the file");
            uint8_t* out = line + static_cast<size_t>(x) * 4;
            if (!TgaPixelsConvert(d, data + d.at, repeat ? 1 : count, bpp, out, &alphaOr))
                return TgaRefuse(image, reason, "a colour index lies outside the colour map");
            // A repeated pixel is converted once and copied along its run.
            if (repeat) {
                uint32_t pixel;
                memcpy(&pixel, out, 4);
                for (uint32_t i = 1; i < count; i++) memcpy(out + static_cast<size_t>(i) * 4, &pixel, 4);
            }
            x += count;
            d.at += static_cast<size_t>(packetBytes);
        }
        // Rows stored right to left are decoded as they lie and then turned round.
        if (rightToLeft) {
            for (uint32_t a = 0, b = width - 1; a < b; a++, b--) {
                uint8_t pixel[4];
                memcpy(pixel, line + static_cast<size_t>(a) * 4, 4);
                memcpy(line + static_cast<size_t>(a) * 4, line + static_cast<size_t>(b) * 4, 4);
                memcpy(line + static_cast<size_t>(b) * 4, pixel, 4);
            }
        }
    }
    const bool anyAlpha = alphaOr != 0;

    // A 16- or 32-bit image whose alpha is zero everywhere was saved without meaning it: draw it opaque.
    if (!anyAlpha && (bits == 16 || bits == 32)) {
        const size_t pixels = static_cast<size_t>(width) * height;
        for (size_t i = 0; i < pixels; i++) image.pixels[i * 4 + 3] = 255;
    }
    image.width = width;
    image.height = height;
    image.srgb = srgb;
    image.alphaMode = alphaMode;
    image.imageType = imageType;
    image.bitsPerPixel = static_cast<int32_t>(bits);
    if (reason) *reason = nullptr;
    return true;
}

bool TgaDecode(const uint8_t* data, size_t size, TGA_IMAGE& image, const char** reason, uint32_t sideMax) {
    return TgaRead<true>(data, size, image, reason, sideMax);
}

// The whole file, or false with the reason it cannot be had.
static bool TgaFileRead(const char* path, uint8_t** data, size_t* size, const char** reason) {
    const PLATFORM_FILE_RESULT read = PlatformFileReadAlloc(path, TGA_FILE_BYTES_MAX, data, size);
    if (read == PLATFORM_FILE_OK) return true;
    if (reason) {
        *reason = read == PLATFORM_FILE_MISSING       ? "cannot open the file"
                  : read == PLATFORM_FILE_NOT_REGULAR ? "not a regular file"
                  : read == PLATFORM_FILE_TOO_LARGE   ? "file larger than any texture needs"
                                                      : "cannot read the file";
    }
    return false;
}

bool TgaDecodeFile(const char* path, TGA_IMAGE& image, const char** reason, uint32_t sideMax) {
    image = TGA_IMAGE{};
    image.alphaMode = -1;
    uint8_t* data = nullptr;
    size_t size = 0;
    if (!TgaFileRead(path, &data, &size, reason)) return false;
    const bool ok = TgaDecode(data, size, image, reason, sideMax);
    free(data);
    return ok;
}

bool TgaDescribeFile(const char* path, TGA_IMAGE& image, const char** reason, uint32_t sideMax) {
    image = TGA_IMAGE{};
    image.alphaMode = -1;
    uint8_t* data = nullptr;
    size_t size = 0;
    if (!TgaFileRead(path, &data, &size, reason)) return false;
    const bool ok = TgaRead<false>(data, size, image, reason, sideMax);
    free(data);
    return ok;
}

// Clearing the pointer makes a second call harmless; size and format fields keep their values.
void TgaImageFree(TGA_IMAGE& image) {
    free(image.pixels);
    image.pixels = nullptr;
}
