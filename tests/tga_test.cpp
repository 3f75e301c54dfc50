// The TGA decoder: every accepted layout gives the same pixels as the plain form, everything else
// is refused with a reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/render.h"
#include "tests/testSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The defaults describe the plain form of the reference picture: 3 x 2, uncompressed true colour
// (type 2), 32 bits, top row first (0x20). A test changes only the fields it is about, so changing
// a default here changes nearly every case below.
struct HEADER {
    uint8_t idLength = 0, colourMapType = 0, imageType = 2;
    uint16_t mapFirst = 0, mapLength = 0;
    uint8_t mapBits = 0;
    uint16_t width = 3, height = 2;
    uint8_t bits = 32, descriptor = 0x20;
};

// TGA numbers are little-endian: 0x7C00 is stored as 00 7C. Bits above the low sixteen are
// dropped.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes the fields one at a time rather than copying the struct, whose padding would shift them.
// The result is the 18 bytes of a TGA header, followed by idLength filler bytes for the image ID,
// so pixels or a colour map can be appended directly.
Bytes Header(const HEADER& h) {
    Bytes b = {h.idLength, h.colourMapType, h.imageType};
    Put16(b, h.mapFirst);
    Put16(b, h.mapLength);
    b.push_back(h.mapBits);
    // The two zero words are the x and y origin of the image; they must be present to keep width
    // at byte 12 and height at byte 14.
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, h.width);
    Put16(b, h.height);
    b.push_back(h.bits);
    b.push_back(h.descriptor);
    for (int i = 0; i < h.idLength; i++) b.push_back('x');
    return b;
}

// The first argument is taken by value, so the caller's bytes stay as they were and one header or
// picture can serve several cases.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The reference picture, 3 x 2, top row first: r, g, b, a per pixel.
const uint8_t kPicture[6][4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0},
                                {10, 20, 30, 40}, {200, 100, 50, 255}, {1, 2, 3, 4}};

// Stored rows of 32-bit BGRA in the order the descriptor asks for.
Bytes Pixels32(bool topFirst, bool rightToLeft) {
    Bytes b;
    for (int r = 0; r < 2; r++) {
        // r counts rows as stored, row is the row of the picture. With bottom-up and right-to-left
        // both set, the first stored pixel has row 1 and col 2, which is kPicture[5], written as
        // 3, 2, 1, 4.
        const int row = topFirst ? r : 1 - r;
        for (int c = 0; c < 3; c++) {
            const int col = rightToLeft ? 2 - c : c;
            const uint8_t* p = kPicture[row * 3 + col];
            b.insert(b.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    return b;
}

Bytes Plain32() { return Cat(Header(HEADER{}), Pixels32(true, false)); }

// Appends an optional extension area and then the 26-byte footer: a four-byte extension offset,
// four zero bytes for the absent developer area, and the signature. The footer must come last,
// since a reader finds it by counting back from the end of the file.
Bytes WithFooter(Bytes file, uint16_t gammaNumerator, uint16_t gammaDenominator, uint8_t attributes,
                 bool extensionInside = true) {
    // Taken before anything is appended, so it is the offset at which the extension will start: 42
    // for Plain32(), 18 bytes of header and 24 of pixels.
    const uint32_t at = static_cast<uint32_t>(file.size());
    Bytes extension(495, 0);
    // The extension begins with its own size, 495 = 0x01EF, low byte first.
    extension[0] = 0xEF;
    extension[1] = 0x01;
    // Gamma is a fraction of two 16-bit numbers at bytes 478 to 481, so 2.2 can be given as 22/10
    // or 11/5. The last byte, 494, says what the alpha channel means.
    extension[478] = static_cast<uint8_t>(gammaNumerator);
    extension[479] = static_cast<uint8_t>(gammaNumerator >> 8);
    extension[480] = static_cast<uint8_t>(gammaDenominator);
    extension[481] = static_cast<uint8_t>(gammaDenominator >> 8);
    extension[494] = attributes;
    if (extensionInside) file = Cat(file, extension);
    // Without the extension the offset points far beyond the end: 100042 in a file of 42 + 26 = 68
    // bytes.
    const uint32_t offset = extensionInside ? at : at + 100000;
    file.insert(file.end(), {static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8),
                             static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 24), 0, 0, 0, 0});
    // Seventeen characters and the terminating zero, which belongs to the signature; all 18 bytes
    // are copied.
    const char signature[18] = "TRUEVISION-XFILE.";
    file.insert(file.end(), signature, signature + 18);
    return file;
}

// The outcome of one decode. The pixels are a copy of their own, because Decode frees the image
// before it returns; tests compare this copy and not image.pixels.
struct DECODED {
    bool ok;
    std::string reason;
    TGA_IMAGE image;
    std::vector<uint8_t> pixels;
};

// The copy has to be made before TgaImageFree, and only on success, when width, height and pixels
// describe a picture. The reason stays an empty string if the decoder gave none.
DECODED Decode(const Bytes& file) {
    DECODED d;
    const char* reason = nullptr;
    d.ok = TgaDecode(file.data(), file.size(), d.image, &reason);
    if (reason) d.reason = reason;
    if (d.ok) d.pixels.assign(d.image.pixels, d.image.pixels + d.image.width * d.image.height * 4);
    TgaImageFree(d.image);
    return d;
}

// The reference picture as the decoder should return it, top row first in RGBA. With opaque set
// each alpha becomes 255, for layouts that store no alpha or whose alpha is zero throughout.
std::vector<uint8_t> Expected(bool opaque) {
    std::vector<uint8_t> e;
    for (const auto& p : kPicture) e.insert(e.end(), {p[0], p[1], p[2], opaque ? uint8_t(255) : p[3]});
    return e;
}

struct GOOD_CASE {
    const char* name;
    Bytes file;
    std::vector<uint8_t> expected;
};

// Builds each accepted file by hand along with the pixels it must give. Most share the reference
// picture; run-length bottom-up, 16-bit and greyscale have pictures of their own, since their data
// cannot or does not hold it.
std::vector<GOOD_CASE> GoodCases() {
    std::vector<GOOD_CASE> cases;
    const std::vector<uint8_t> full = Expected(false);
    cases.push_back({"32-bit top-down", Plain32(), full});
    for (int layout = 0; layout < 4; layout++) {
        HEADER h;
        // Bit 0 of layout selects top row first and bit 1 right-to-left, the same two bits passed
        // to Pixels32 below, so header and data agree. The 8 declares eight alpha bits: layout 3
        // gives 0x38.
        h.descriptor = static_cast<uint8_t>((layout & 1 ? 0x20 : 0) | (layout & 2 ? 0x10 : 0) | 8);
        cases.push_back({layout == 0   ? "32-bit bottom-up"
                         : layout == 1 ? "32-bit top-down, alpha bits set"
                         : layout == 2 ? "32-bit bottom-up right-to-left"
                                       : "32-bit top-down right-to-left",
                         Cat(Header(h), Pixels32(layout & 1, layout & 2)), full});
    }
    {
        HEADER h;
        // The five ID bytes move the pixels from offset 18 to 23; a decoder that did not skip them
        // would read shifted colours.
        h.idLength = 5;
        cases.push_back({"32-bit with an image ID", Cat(Header(h), Pixels32(true, false)), full});
    }
    {
        HEADER h;
        h.bits = 24;
        Bytes px;
        for (const auto& p : kPicture) px.insert(px.end(), {p[2], p[1], p[0]});
        cases.push_back({"24-bit", Cat(Header(h), px), Expected(true)});
    }
    {
        // Row 0: a literal packet of two then a run of one; row 1: a literal of three.
        HEADER h;
        h.imageType = 10;
        const Bytes plain = Pixels32(true, false);
        // A packet's low seven bits hold its pixel count minus one, and the top bit marks a run.
        // 0x01 is thus two literal pixels (8 bytes), 0x80 a run of one (4 bytes) and 0x02 three
        // literals (12 bytes), using up all 24 bytes of the plain form.
        Bytes px = {0x01};
        px.insert(px.end(), plain.begin(), plain.begin() + 8);
        px.push_back(0x80);
        px.insert(px.end(), plain.begin() + 8, plain.begin() + 12);
        px.push_back(0x02);
        px.insert(px.end(), plain.begin() + 12, plain.end());
        cases.push_back({"32-bit run-length", Cat(Header(h), px), full});
    }
    {
        HEADER h;
        h.imageType = 10;
        h.descriptor = 0;
        h.width = 4;
        // Bottom row first: a run of four blues; then the top row as a run of four whites.
        const Bytes px = {0x83, 255, 0, 0, 255, 0x83, 255, 255, 255, 255};
        // The expected pixels are top row first, so the whites come before the blues although the
        // file stores them after.
        std::vector<uint8_t> e;
        for (int i = 0; i < 4; i++) e.insert(e.end(), {255, 255, 255, 255});
        for (int i = 0; i < 4; i++) e.insert(e.end(), {0, 0, 255, 255});
        cases.push_back({"32-bit run-length bottom-up runs", Cat(Header(h), px), e});
    }
    {
        HEADER h;
        h.bits = 16;
        Bytes px;
        std::vector<uint8_t> e;
        // Five bits per colour with alpha in the top bit. 0x83E0 is full green with alpha 255,
        // 0x7C00 full red with alpha 0, and 0x8421 has 1 in each colour.
        const uint16_t values[6] = {0x7C00, 0x83E0, 0x001F, 0x8421, 0xFFFF, 0x0000};
        for (uint16_t v : values) {
            Put16(px, v);
            // Five bits widen to eight by repeating the top three bits at the bottom, so that 31
            // becomes 248 | 7 = 255 and full brightness is reached; 1 becomes 8.
            const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            e.insert(e.end(), {uint8_t((r << 3) | (r >> 2)), uint8_t((g << 3) | (g >> 2)), uint8_t((b << 3) | (b >> 2)),
                               uint8_t(v & 0x8000 ? 255 : 0)});
        }
        cases.push_back({"16-bit with alpha bits", Cat(Header(h), px), e});
    }
    {
        HEADER h;
        h.imageType = 1;
        h.colourMapType = 1;
        // The map's first stored entry has index 2, so the pixels use indices 2 to 7 for the six
        // entries. A decoder that ignored mapFirst would give the third colour for the first pixel
        // and run off the map at index 6.
        h.mapFirst = 2;
        h.mapLength = 6;
        h.mapBits = 24;
        h.bits = 8;
        Bytes map, px;
        for (const auto& p : kPicture) map.insert(map.end(), {p[2], p[1], p[0]});
        for (int i = 0; i < 6; i++) px.push_back(static_cast<uint8_t>(i + 2));
        cases.push_back({"colour-mapped, first entry 2", Cat(Cat(Header(h), map), px), Expected(true)});
    }
    {
        HEADER grey;
        grey.imageType = 3;
        grey.bits = 8;
        const Bytes px = {0, 50, 100, 150, 200, 250};
        std::vector<uint8_t> e;
        for (uint8_t v : px) e.insert(e.end(), {v, v, v, 255});
        cases.push_back({"greyscale as grey", Cat(Header(grey), px), e});
        HEADER rle = grey;
        rle.imageType = 11;
        // Only literal packets: three pixels fill the first row, then one and two make up the
        // second. The picture is the same as in the uncompressed case.
        const Bytes packed = {0x02, 0, 50, 100, 0x00, 150, 0x01, 200, 250};
        cases.push_back({"greyscale run-length", Cat(Header(rle), packed), e});
    }
    {
        Bytes file = Header(HEADER{});
        const Bytes px = Pixels32(true, false);
        Bytes zeroAlpha = px;
        // Alpha is the fourth byte of each BGRA pixel. Only when all of them are zero is the
        // picture expected opaque; in the other cases the blue pixel's single zero alpha is kept.
        for (size_t i = 3; i < zeroAlpha.size(); i += 4) zeroAlpha[i] = 0;
        cases.push_back({"32-bit with all alpha zero draws opaque", Cat(file, zeroAlpha), Expected(true)});
    }
    cases.push_back({"footer with a gamma of 2.2", WithFooter(Plain32(), 22, 10, 3), full});
    return cases;
}


// A run-length greyscale image of width x height in 128-pixel runs: a few bytes per row that decode
// into width * height * 4.
Bytes GreyRuns(uint16_t width, uint16_t height) {
    HEADER h;
    h.imageType = 11;
    h.bits = 8;
    h.width = width;
    h.height = height;
    Bytes file = Header(h);
    for (uint32_t row = 0; row < height; row++) {
        for (uint32_t x = 0; x < width; x += 128) {
            // A packet holds at most 128 pixels, and the last one of a row is shortened so that it
            // never crosses the row's end. A width of 65 gives one packet with the head 0x80 | 64
            // = 0xC0.
            const uint32_t run = width - x < 128 ? width - x : 128;
            file.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            file.push_back(0x40);
        }
    }
    return file;
}

// Images that pass the 2^35-bit rule yet could never be a texture are refused before their pixels are
// allocated: wider or taller than the renderer takes, or more decoded bytes than any picture of the game.
TEST(TgaDecoder, ImagesLargerThanATextureAreRefusedBeforeDecoding) {
    // The last case keeps its sides within TGA_SIDE_MAX, yet 8192 x 8193 x 4 is 268,468,224 bytes,
    // one row of 32,768 more than 256 MiB.
    struct {
        const char* name;
        Bytes file;
        uint32_t sideMax;
        const char* reason;  // nullptr: decoded
    } cases[] = {
        {"as wide as the renderer takes", GreyRuns(64, 2), 64, nullptr},
        {"one wider", GreyRuns(65, 2), 64, "too wide or too tall"},
        {"one taller", GreyRuns(2, 65), 64, "too wide or too tall"},
        {"wider than any renderer", GreyRuns(16385, 1), TGA_SIDE_MAX, "too wide or too tall"},
        {"just over 256 MiB decoded", GreyRuns(8192, 8193), TGA_SIDE_MAX, "256 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGA_IMAGE image;
        const char* reason = nullptr;
        const bool ok = TgaDecode(c.file.data(), c.file.size(), image, &reason, c.sideMax);
        if (!c.reason) {
            EXPECT_TRUE(ok) << reason;
        } else {
            EXPECT_FALSE(ok);
            // Must stop here on null, because the next check builds a string from the reason.
            ASSERT_NE(reason, nullptr);
            EXPECT_NE(std::string(reason).find(c.reason), std::string::npos) << reason;
            EXPECT_EQ(image.pixels, nullptr);
        }
        TgaImageFree(image);
    }
}

// Whether the reader refuses the file with the reason, handing back no pixels.
bool TgaFileRefused(const std::string& path, const char* why) {
    TGA_IMAGE image;
    const char* reason = nullptr;
    const bool ok = TgaDecodeFile(path.c_str(), image, &reason);
    // Evaluated before the image is freed, so it sees the pixels as the reader left them. The null
    // test on reason guards strstr, which accepts the expected words anywhere in the message.
    const bool refused = !ok && reason && std::strstr(reason, why) && !image.pixels;
    TgaImageFree(image);
    return refused;
}

// What stands in place of a texture file and is no image file is refused at once; run in a child under
// an alarm, so that an open or a read that blocks fails the test instead of hanging it. Windows has no
// fork, nor pipes or device links in a folder: there a folder and the device NUL take their place, in
// the test itself.
TEST(TgaDecoder, FileReaderRefusesPipesDevicesAndHugeFilesWithoutWaiting) {
    ScratchFolder scratch("velmora_tga");
    ASSERT_FALSE(scratch.path.empty());
    const std::string dir = scratch.path;
#ifdef _WIN32
    ASSERT_EQ(mkdir((dir + "/folder.tga").c_str(), 0700), 0);
#else
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. The link
    // to /dev/zero would instead deliver bytes without end.
    ASSERT_EQ(mkfifo((dir + "/pipe.tga").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir + "/zero.tga").c_str()), 0);
#endif
    // The length set below is 2^32, whose low 32 bits are zero, so a size cut to 32 bits would
    // look like an empty file. The ll suffix keeps the shift from overflowing an int.
    FILE* f = fopen((dir + "/huge.tga").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Sparse: four gigabytes long without taking the disk.
    ASSERT_EQ(ftruncate(fileno(f), 4ll << 30), 0);
    fclose(f);
    struct {
        const char* file;
        const char* reason;
    } cases[] = {
#ifdef _WIN32
        {"folder.tga", "not a regular file"},
        {"NUL", "not a regular file"},
#else
        {"pipe.tga", "not a regular file"},
        {"zero.tga", "not a regular file"},
#endif
        {"huge.tga", "larger than any texture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
#ifdef _WIN32
        EXPECT_TRUE(TgaFileRefused(dir + "/" + c.file, c.reason)) << "not refused with the reason " << c.reason;
#else
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // If the reader blocks, SIGALRM ends the child after five seconds, which also bounds
            // the parent's waitpid.
            alarm(5);
            // The verdict travels as the exit status, since a test failure recorded in the child
            // would not reach the parent. _exit skips the exit handlers and buffered output that
            // the child inherited from the test program.
            _exit(TgaFileRefused(dir + "/" + c.file, c.reason) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status, so this has to hold before WEXITSTATUS is
        // read.
        ASSERT_TRUE(WIFEXITED(status)) << "blocked or crashed (signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                       << ")";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "not refused with the reason " << c.reason;
#endif
    }
}

}  // namespace

TEST(TgaDecoder, EveryAcceptedLayoutGivesThePlainPicture) {
    for (const GOOD_CASE& c : GoodCases()) {
        SCOPED_TRACE(c.name);
        const DECODED d = Decode(c.file);
        // Stops at a refused file, whose pixels would be empty and make the comparison below
        // meaningless.
        ASSERT_TRUE(d.ok) << d.reason;
        EXPECT_EQ(d.pixels, c.expected);
    }
}

TEST(TgaDecoder, ExtensionGammaOfTwoPointTwoOrFourMakesAnSrgbTexture) {
    // An alphaMode of -1 stands for no usable extension; otherwise it equals the attributes byte,
    // whatever the gamma. 441/200 = 2.205 still counts as 2.2, while 2.3, between the two accepted
    // values, does not. The 0/0 case has no ratio to compute and must leave srgb false.
    const struct {
        const char* name;
        Bytes file;
        bool srgb;
        int32_t alphaMode;
    } cases[] = {
        {"no footer", Plain32(), false, -1},
        {"gamma 2.2", WithFooter(Plain32(), 11, 5, 3), true, 3},
        {"gamma 2.4", WithFooter(Plain32(), 12, 5, 4), true, 4},
        {"gamma 2.205", WithFooter(Plain32(), 441, 200, 3), true, 3},
        {"gamma 1.0", WithFooter(Plain32(), 1, 1, 0), false, 0},
        {"gamma 2.3", WithFooter(Plain32(), 23, 10, 3), false, 3},
        {"no gamma given", WithFooter(Plain32(), 0, 0, 2), false, 2},
        {"extension outside the file", WithFooter(Plain32(), 11, 5, 3, false), false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGA_IMAGE image;
        const char* reason = nullptr;
        ASSERT_TRUE(TgaDecode(c.file.data(), c.file.size(), image, &reason)) << reason;
        EXPECT_EQ(image.srgb, c.srgb);
        EXPECT_EQ(image.alphaMode, c.alphaMode);
        TgaImageFree(image);
    }
}

TEST(TgaDecoder, BrokenFilesAreRefusedWithAReason) {
    const Bytes plain = Plain32();
    // Applies one edit to the default header and appends the given bytes, so a case differs from a
    // good file only where it says. The edits capture nothing, which lets them convert to a plain
    // function pointer.
    auto with = [](void (*edit)(HEADER&), const Bytes& pixels) {
        HEADER h;
        edit(h);
        return Cat(Header(h), pixels);
    };
    const Bytes px = Pixels32(true, false);
    // Sizes are chosen to break one rule each. A map of 300 entries needs 900 bytes and gets 30;
    // 0x83 is a run of four in a row of three; 65535 x 65535 x 32 bits exceeds 2^35, while 40000 x
    // 20000 x 32 = 25.6 thousand million stays below it and fails for want of data.
    const struct {
        const char* name;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"empty", Bytes{}, "18-byte"},
        {"17 bytes", Bytes(plain.begin(), plain.begin() + 17), "18-byte"},
        {"zero width", with([](HEADER& h) { h.width = 0; }, px), "zero"},
        {"zero height", with([](HEADER& h) { h.height = 0; }, px), "zero"},
        {"interleaved", with([](HEADER& h) { h.descriptor |= 0x40; }, px), "interleaved"},
        {"type 0", with([](HEADER& h) { h.imageType = 0; }, px), "no image data"},
        {"type 9", with([](HEADER& h) { h.imageType = 9; }, px), "colour-mapped"},
        {"type 32", with([](HEADER& h) { h.imageType = 32; }, px), "unknown"},
        {"true colour with 8 bits", with([](HEADER& h) { h.bits = 8; }, px), "16, 24 or 32"},
        {"true colour with a colour map",
         with([](HEADER& h) { h.colourMapType = 1; h.mapLength = 1; h.mapBits = 24; }, px), "colour map"},
        {"greyscale with 16 bits", with([](HEADER& h) { h.imageType = 3; h.bits = 16; }, px), "8 bits"},
        {"colour map of 16-bit entries",
         with([](HEADER& h) { h.imageType = 1; h.colourMapType = 1; h.mapLength = 2; h.mapBits = 16; h.bits = 8; }, px),
         "24-bit colour map"},
        {"colour map without entries",
         with([](HEADER& h) { h.imageType = 1; h.colourMapType = 1; h.mapBits = 24; h.bits = 8; }, px), "colour map"},
        {"pixels cut short", Bytes(plain.begin(), plain.end() - 1), "past the end of the file"},
        {"image ID past the end", Cat(Bytes{200}, Bytes(plain.begin() + 1, plain.begin() + 18)), "image ID"},
        {"colour map past the end",
         with([](HEADER& h) { h.imageType = 1; h.colourMapType = 1; h.mapLength = 300; h.mapBits = 24; h.bits = 8; },
              Bytes(30, 0)),
         "colour map runs past"},
        {"colour index outside the map",
         Cat(with([](HEADER& h) { h.imageType = 1; h.colourMapType = 1; h.mapLength = 1; h.mapBits = 24; h.bits = 8; },
                  Bytes{1, 2, 3}),
             Bytes{0, 0, 0, 0, 0, 1}),
         "outside the colour map"},
        {"run crosses the end of its row",
         with([](HEADER& h) { h.imageType = 10; }, Bytes{0x83, 1, 2, 3, 4, 0x81, 1, 2, 3, 4}), "end of its row"},
        {"literal packet crosses the end of its row",
         with([](HEADER& h) { h.imageType = 11; h.bits = 8; }, Bytes{0x03, 1, 2, 3, 4, 0x01, 5, 6}), "end of its row"},
        {"run-length data cut short", with([](HEADER& h) { h.imageType = 10; h.height = 1; }, Bytes{0x02, 1, 2, 3, 4, 5}),
         "past the end of the file"},
        {"2^35 bits", with([](HEADER& h) { h.width = 65535; h.height = 65535; }, px), "2^35"},
        {"huge but under 2^35 bits with no pixels",
         with([](HEADER& h) { h.width = 40000; h.height = 20000; h.imageType = 10; }, px), "past the end of the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DECODED d = Decode(c.file);
        EXPECT_FALSE(d.ok);
        // A refusal without a reason leaves an empty string, in which nothing is found, so it
        // fails here too.
        EXPECT_NE(d.reason.find(c.reason), std::string::npos) << "reason: " << d.reason;
        EXPECT_EQ(d.image.pixels, nullptr);
    }
}

// One image serves both calls without being freed between them, as a refused file hands back no
// pixels. The missing file must give the exact message; for the folder "/" only the refusal and
// the null pixels are checked.
TEST(TgaDecoder, FileReaderRefusesWhatCannotBeOpened) {
    TGA_IMAGE image;
    const char* reason = nullptr;
    EXPECT_FALSE(TgaDecodeFile("/nonexistent/velmora.tga", image, &reason));
    EXPECT_STREQ(reason, "cannot open the file");
    EXPECT_FALSE(TgaDecodeFile("/", image, &reason));
    EXPECT_EQ(image.pixels, nullptr);
}
