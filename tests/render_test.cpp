// Sprite drawing and the texture table, seen through the null renderer's sprite recording.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "objects/gameObject.h"
#include "render/render.h"
#include "render/renderBackend.h"
#include "scenes/scenes.h"
#include "tests/testSupport.h"

namespace {

// Treats the point as a row vector (x, y, 0, 1): rows 0 and 1 of the matrix are where the unit x
// and y axes go, and row 3 is the translation. Nothing is divided by w, so the result holds only
// for matrices without perspective.
FLOAT2 Transform(const SPRITE_MATRIX& m, float x, float y) {
    return FLOAT2{x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]};
}

// Where a corner of the unit quad ends up in clip space (x right, y up, -1 ... 1).
FLOAT2 Clip(const SPRITE_MATRIX& world, float x, float y) {
    // With row vectors the left factor acts first, so the world matrix has to come before the view
    // projection. Swapping the two would project the unit quad first and then scale and move the
    // result.
    return Transform(SpriteMatrixMultiply(world, SpriteViewProjection()), x, y);
}

// The sprites are copied out by value, so a test can go on reading them after another recording
// has started. The parameter is a plain function pointer, so only lambdas without captures fit;
// what they draw has to be built inside them or live at namespace scope, as kWhite does.
std::vector<RECORDED_SPRITE> Record(void (*draw)()) {
    RenderRecordStart();
    draw();
    RenderRecordStop();
    std::vector<RECORDED_SPRITE> out;
    for (int32_t i = 0; i < RenderRecordedCount(); i++) out.push_back(*RenderRecorded(i));
    return out;
}

const COLOR4 kWhite = {1, 1, 1, 1};

}  // namespace

TEST(SpriteMatrix, FullScreenSpriteCoversTheTargetExactly) {
    // Position (0, 0) is the centre of the screen, so 1920 by 1080 reaches from -960 to 960 and
    // from -540 to 540. Sprite y grows downwards while clip y grows upwards, which is why the
    // corner at -0.5, -0.5 is expected at clip (-1, 1).
    auto sprites = Record([] { SpriteDraw(0, 0, 1920, 1080, 0, kWhite, 0, FLOAT2{0, 0}, FLOAT2{1, 1}); });
    ASSERT_EQ(sprites.size(), 1u);
    const FLOAT2 topLeft = Clip(sprites[0].world, -0.5f, -0.5f);
    const FLOAT2 bottomRight = Clip(sprites[0].world, 0.5f, 0.5f);
    EXPECT_NEAR(topLeft.x, -1.0f, 1e-6);
    EXPECT_NEAR(topLeft.y, 1.0f, 1e-6);
    EXPECT_NEAR(bottomRight.x, 1.0f, 1e-6);
    EXPECT_NEAR(bottomRight.y, -1.0f, 1e-6);
}

TEST(SpriteMatrix, Rotation90StandsAWideSpriteUpWithItsRightEdgeAtTheBottom) {
    // The right edge's middle is 100 pixels from the centre and the top edge's middle is 50. A
    // turn of 90 takes the first to y = 20 + 100 = 120 and the second to x = 10 + 50 = 60, which
    // is clockwise on a screen whose y grows downwards.
    auto sprites = Record([] { SpriteDraw(10, 20, 200, 100, 90, kWhite, 0, FLOAT2{0, 0}, FLOAT2{1, 1}); });
    ASSERT_EQ(sprites.size(), 1u);
    const SPRITE_MATRIX& m = sprites[0].world;
    // The right edge's middle (0.5, 0) lands below the centre, the top edge's middle to the right of it.
    const FLOAT2 right = Transform(m, 0.5f, 0.0f);
    const FLOAT2 top = Transform(m, 0.0f, -0.5f);
    EXPECT_NEAR(right.x, 10.0f, 1e-3);
    EXPECT_NEAR(right.y, 120.0f, 1e-3);
    EXPECT_NEAR(top.x, 60.0f, 1e-3);
    EXPECT_NEAR(top.y, 20.0f, 1e-3);
}

TEST(SpriteMatrix, ApplyChainsScaleRotateTranslateAsRightHandFactors) {
    // The point (1, 1) is scaled to (2, 3), moved by the sprite's own 5 to (7, 3), then by the
    // parent's offset to (107, 53). Were the own translation applied before the scale, x would
    // come out as (1 + 5) * 2 + 100 = 112.
    SPRITE_MATRIX m = SpriteMatrixIdentity();
    SpriteMatrixApply(m, 5, 0, 0, 2, 3);   // own
    SpriteMatrixApply(m, 100, 50, 0, 1, 1);  // parent
    const FLOAT2 p = Transform(m, 1, 1);
    EXPECT_NEAR(p.x, 2 + 5 + 100, 1e-4);
    EXPECT_NEAR(p.y, 3 + 50, 1e-4);
}

TEST(SpriteWorld, MirrorFlipsTheTextureBeforeTheOwnRotation) {
    CameraReset();
    auto sprites = Record([] {
        // The record starts all zero, so both scales have to be set to 1 by hand. Width and height
        // differ, so a half extent of 50 after the turn can only come from the width.
        SPRITE_DRAW_PARAM param = {};
        param.size = FLOAT2{100, 50};
        param.rotation = 90;
        param.color = kWhite;
        param.uvScale = FLOAT2{1, 1};
        param.parentScale = FLOAT2{1, 1};
        SpriteDrawWorld(param, false);
        SpriteDrawWorld(param, true);
    });
    ASSERT_EQ(sprites.size(), 2u);
    // The texture's left edge (u = 0): unmirrored it turns to the top, mirrored to the bottom.
    const FLOAT2 plain = Transform(sprites[0].world, -0.5f, 0.0f);
    // Mirrored first, the left edge goes from (-50, 0) to (50, 0) and the turn takes it down to
    // (0, 50). If the flip came after the turn, it would act on (0, -50), leave y alone, and both
    // sprites would give -50.
    const FLOAT2 mirrored = Transform(sprites[1].world, -0.5f, 0.0f);
    EXPECT_NEAR(plain.y, -50.0f, 1e-3);
    EXPECT_NEAR(mirrored.y, 50.0f, 1e-3);
    EXPECT_NEAR(plain.x, 0.0f, 1e-3);
    EXPECT_NEAR(mirrored.x, 0.0f, 1e-3);
}

TEST(SpriteWorld, CameraPositionIsTheWorldPointAtTheScreenCentre) {
    CameraReset();
    camera.x = 300;
    camera.y = -40;
    camera.zoom = 2;
    CameraViewApply();
    auto sprites = Record([] {
        SPRITE_DRAW_PARAM param = {};
        param.position = FLOAT2{300, -40};
        param.size = FLOAT2{10, 10};
        param.color = kWhite;
        param.uvScale = FLOAT2{1, 1};
        param.parentScale = FLOAT2{1, 1};
        SpriteDrawWorld(param, false);
    });
    // The camera is put back before the first assertion, because a failed ASSERT returns from the
    // test at once and would leave the zoomed view to the tests that follow.
    CameraReset();
    CameraViewApply();
    ASSERT_EQ(sprites.size(), 1u);
    const FLOAT2 centre = Transform(sprites[0].world, 0, 0);
    const FLOAT2 corner = Transform(sprites[0].world, 0.5f, 0.5f);
    EXPECT_NEAR(centre.x, 0, 1e-3);
    EXPECT_NEAR(centre.y, 0, 1e-3);
    EXPECT_NEAR(corner.x, 10, 1e-3);  // zoomed twice: 5 world units become 10 pixels
}

struct NUMBER_CASE {
    const char* name;
    int32_t value;
    // A positive count fixes the number of cells: 1234 in five is filled up with a leading 0, in
    // three it keeps only the low digits 4, 3 and 2. With -1 the value decides, and then 0 has no
    // digit cells at all.
    int32_t digits;
    bool sign;
    std::vector<int> cells;  // digit per cell from the given position leftwards; 10 = plus sign, 11 = minus
};

TEST(SpriteNumber, DrawsTheDigitSheetCellsRightToLeft) {
    // The cells stand in drawing order, lowest digit first, so a sign comes last. The smallest
    // 32-bit value is written as a subtraction because 2147483648 does not fit an int; for the
    // same reason its magnitude cannot be had by negating it as an int32_t.
    const NUMBER_CASE cases[] = {
        {"1234 in five digits", 1234, 5, false, {4, 3, 2, 1, 0}},
        {"1234 in three digits", 1234, 3, false, {4, 3, 2}},
        {"1234 automatic", 1234, -1, false, {4, 3, 2, 1}},
        {"0 automatic without sign", 0, -1, false, {}},
        {"0 automatic with sign", 0, -1, true, {10}},
        {"-7 with sign", -7, -1, true, {7, 11}},
        {"-7 without sign", -7, -1, false, {7}},
        {"largest magnitude", -2147483647 - 1, -1, false, {8, 4, 6, 3, 8, 4, 7, 4, 1, 2}},
    };
    // No texture is loaded here: the slot only has to be a number that can be recognised in every
    // recorded sprite. The record is cleared again at the end of the test.
    number_texture.slot = 17;
    for (const NUMBER_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        RenderRecordStart();
        SpriteDrawNumber(c.value, FLOAT2{100, 50}, FLOAT2{40, 60}, c.digits, kWhite, -10, c.sign);
        RenderRecordStop();
        ASSERT_EQ(RenderRecordedCount(), static_cast<int32_t>(c.cells.size()));
        for (size_t i = 0; i < c.cells.size(); i++) {
            const RECORDED_SPRITE& s = *RenderRecorded(static_cast<int32_t>(i));
            const int cell = c.cells[i];
            // The sheet is five cells wide, each cell 0.2 of the texture. Digit 7 is in column 7 %
            // 5 = 2 and row 7 / 5 = 1, so its offset is (0.4, 0.2); the signs open the third row,
            // plus at u = 0 and minus at u = 0.2.
            const float u = cell == 10 ? 0.0f : cell == 11 ? 0.2f : (cell % 5) * 0.2f;
            const float v = cell >= 10 ? 0.4f : (cell / 5) * 0.2f;
            EXPECT_NEAR(s.uvOffset.x, u, 1e-6) << "cell " << i;
            EXPECT_NEAR(s.uvOffset.y, v, 1e-6) << "cell " << i;
            EXPECT_FLOAT_EQ(s.uvScale.x, 0.2f);
            EXPECT_FLOAT_EQ(s.uvScale.y, 0.2f);
            EXPECT_EQ(s.textureSlot, 17);
            const FLOAT2 centre = Transform(s.world, 0, 0);
            // The given position is the centre of the rightmost cell. Each further cell lies 30 to
            // the left, which agrees with the width 40 and the -10 passed to the call, so the
            // fourth cell of 1234 is centred at 100 - 90 = 10.
            EXPECT_NEAR(centre.x, 100.0f - static_cast<float>(i) * 30.0f, 1e-3);
            EXPECT_NEAR(centre.y, 50.0f, 1e-3);
        }
    }
    number_texture = TEXTURE_RECORD{};
}

TEST(SpriteConstants, SecondColourIsHalfTheColourOnlyInTheAlternateMode) {
    // The components lie outside 0 to 1 on purpose: nothing may be clamped, since the damage flash
    // draws with values such as 11 and -9. Mode 7 is neither of the named modes and must get the
    // same -1 fill as the normal one.
    const COLOR4 colour = {10, 0.5f, -2, 0.8f};
    const struct {
        int32_t mode;
        float expected[4];
    } cases[] = {
        {SPRITE_DRAW_MODE_ALT, {5, 0.25f, -1, 0.4f}},
        {SPRITE_DRAW_MODE_NORMAL, {-1, -1, -1, -1}},
        {7, {-1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        SPRITE_CONSTANTS k;
        SpriteConstantsBuild(SpriteMatrixIdentity(), colour, FLOAT2{0.25f, 0.5f}, FLOAT2{0.5f, 0.125f}, c.mode, k);
        for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(k.secondColor[i], c.expected[i]) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(k.color[0], 10);
        EXPECT_FLOAT_EQ(k.uvOffset[1], 0.5f);
        EXPECT_FLOAT_EQ(k.uvScale[0], 0.5f);
        for (int i = 0; i < 4; i++) EXPECT_EQ(k.reserved[i], 0.0f);
    }
}

TEST(SpriteConstants, MatrixIsTheTransposeOfWorldViewProjection) {
    SPRITE_MATRIX world = SpriteMatrixIdentity();
    // The turn and the unequal scales keep the matrix from being symmetric; with a symmetric one
    // the comparison below would also pass if the transpose were left out.
    SpriteMatrixApply(world, 12, -34, 30, 5, 7);
    SPRITE_CONSTANTS k;
    SpriteConstantsBuild(world, kWhite, FLOAT2{0, 0}, FLOAT2{1, 1}, 0, k);
    const SPRITE_MATRIX wvp = SpriteMatrixMultiply(world, SpriteViewProjection());
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) EXPECT_FLOAT_EQ(k.matrix[i][j], wvp.m[j][i]);
}

TEST(SpriteRect, DrawsTheWholeGrayTextureUnrotated) {
    // The position is the rectangle's centre, not its corner: the lower right corner is expected
    // at 5 + 35 = 40 and 6 + 40 = 46.
    auto sprites = Record([] { SpriteDrawRect(5, 6, 70, 80, COLOR4{0, 0, 0, 0.5f}); });
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].textureSlot, 0);
    EXPECT_EQ(sprites[0].drawMode, SPRITE_DRAW_MODE_NORMAL);
    EXPECT_FLOAT_EQ(sprites[0].uvScale.x, 1);
    EXPECT_FLOAT_EQ(sprites[0].color.a, 0.5f);
    const FLOAT2 corner = Transform(sprites[0].world, 0.5f, 0.5f);
    EXPECT_NEAR(corner.x, 40, 1e-4);
    EXPECT_NEAR(corner.y, 46, 1e-4);
}

TEST(RenderLetterbox, KeepsTheAspectAndCentres) {
    // The smaller of the two fits decides. A 1920 x 1200 drawable takes a picture 1080 high and
    // has (1200 - 1080) / 2 = 60 left above it; 2560 x 1080 takes one 1920 wide with 320 on each
    // side. An empty drawable gives zeros throughout.
    const struct {
        int32_t dw, dh, x, y, w, h;
    } cases[] = {
        {1344, 756, 0, 0, 1344, 756},  {1920, 1080, 0, 0, 1920, 1080}, {1920, 1200, 0, 60, 1920, 1080},
        {2560, 1080, 320, 0, 1920, 1080}, {0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t x, y, w, h;
        RenderLetterbox(c.dw, c.dh, &x, &y, &w, &h);
        EXPECT_EQ(x, c.x) << c.dw << "x" << c.dh;
        EXPECT_EQ(y, c.y) << c.dw << "x" << c.dh;
        EXPECT_EQ(w, c.w) << c.dw << "x" << c.dh;
        EXPECT_EQ(h, c.h) << c.dw << "x" << c.dh;
    }
}

// A scratch working directory holding rom/texture with every file of the table (or all but one).
class TextureTable : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.Enter());
        // The tests compare exact slot numbers and counts, so the table has to start empty
        // whatever ran before in this program.
        TextureTableRelease();
    }

    void TearDown() override {
        TextureTableRelease();
        // The records hold slot numbers into the table just released, so they are cleared along
        // with it; otherwise a later test could draw with a slot that is no longer filled.
        for (TEXTURE_RECORD& r : texture_records) r = TEXTURE_RECORD{};
        number_texture = TEXTURE_RECORD{};
        EXPECT_TRUE(scratch_.Leave());
    }

    static void WriteTexture(const std::string& path) {
        std::string folder;
        // Each slash ends the name of one parent folder, so the folders are made from the
        // outermost inwards. The result of mkdir is ignored because most calls find the folder
        // already there. A failed ASSERT further down leaves only this helper, not the test that
        // called it.
        for (size_t i = 0; i < path.size(); i++) {
            if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
        }
        const unsigned char tga[18 + 3] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x20, 10, 20, 30};
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(tga, 1, sizeof tga, file);
        fclose(file);
    }

    // "rom:/texture/x.tga" lives at rom/texture/x.tga.
    static void WriteAll(int32_t skip) {
        for (int32_t id = 0; id < TEXTURE_ID_MAX; id++) {
            // The skipped id is the one file left missing. Ids start at 0, so -1 matches none and
            // writes them all.
            if (id == skip) continue;
            WriteTexture(std::string("rom") + (texture_paths[id] + 4));
        }
    }

    static int32_t UsedSlots() {
        int32_t used = 0;
        for (const TEXTURE_SLOT& slot : texture_slots) used += slot.used ? 1 : 0;
        return used;
    }

    ScratchFolder scratch_{"velmora_texture"};
};

TEST_F(TextureTable, EveryFilePresentGivesEachRecordTwoSlotsAfterGray) {
    WriteAll(-1);
    TextureTableInit();
    EXPECT_TRUE(texture_slots[0].used);
    EXPECT_EQ(texture_records[TEXTURE_ID_GRAY].slot, 1);
    EXPECT_EQ(texture_records[TEXTURE_ID_GRAY].altSlot, 2);
    EXPECT_EQ(texture_records[TEXTURE_ID_SPARK].slot, 85);
    EXPECT_EQ(texture_records[TEXTURE_ID_SPARK].altSlot, 86);
    // Slot 0 is the gray texture, and every id then takes the next two: id 0 has 1 and 2, id n has
    // 2n + 1 and 2n + 2. The 87 used slots are therefore 1 + 2 * 43, and the number texture shares
    // its record's slot instead of taking another.
    for (int32_t id = 0; id < TEXTURE_ID_MAX; id++) {
        EXPECT_EQ(texture_records[id].loaded, 1);
        EXPECT_EQ(texture_records[id].slot, 2 * id + 1);
        EXPECT_STREQ(texture_records[id].path, texture_paths[id]);
    }
    EXPECT_EQ(UsedSlots(), 87);
    EXPECT_EQ(number_texture.slot, texture_records[TEXTURE_ID_NUMBER].slot);
    TextureTableRelease();
    EXPECT_EQ(UsedSlots(), 0);
}

TEST_F(TextureTable, AMissingFileFallsBackToGrayAndShiftsTheLaterSlots) {
    WriteAll(TEXTURE_ID_TITLE);
    testing::internal::CaptureStderr();
    TextureTableInit();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(texture_records[TEXTURE_ID_TITLE].slot, 0);
    EXPECT_EQ(texture_records[TEXTURE_ID_TITLE].altSlot, 0);
    EXPECT_EQ(texture_records[TEXTURE_ID_SCORE_TEXT2].slot, 2 * TEXTURE_ID_SCORE_TEXT2 + 1);
    // The two failed loads take no slots, so ids before the title keep theirs and every later one
    // moves down by two. The last pair goes from 85 and 86 to 83 and 84, and the used count from
    // 87 to 85.
    EXPECT_EQ(texture_records[TEXTURE_ID_TITLE_START].slot, 2 * TEXTURE_ID_TITLE_START + 1 - 2);
    EXPECT_EQ(texture_records[TEXTURE_ID_SPARK].altSlot, 84);
    EXPECT_EQ(UsedSlots(), 85);
    // Once per load, naming the file.
    size_t mentions = 0;
    for (size_t at = errors.find("rom/texture/ui/title.tga"); at != std::string::npos;
         at = errors.find("rom/texture/ui/title.tga", at + 1))
        mentions++;
    // A record loads its file twice, once for each of its two slots, so a missing file is reported
    // twice.
    EXPECT_EQ(mentions, 2u);
}

TEST_F(TextureTable, LoadPathDropsTheFourthCharacterAndAFullTableKeepsNothing) {
    WriteTexture("rom/texture/one.tga");
    // Slot 0 is both the first slot of an empty table and the answer to a failed load, so a caller
    // cannot tell the two apart by the number. Loading the same path again takes a new slot; files
    // are not shared.
    EXPECT_EQ(TextureLoad("rom:/texture/one.tga"), 0);
    EXPECT_EQ(TextureLoad("rom:/texture/one.tga"), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(TextureLoad("rom/texture/one.tga"), 0);  // becomes "romtexture/one.tga"
    EXPECT_EQ(TextureLoad("ro"), 0);
    testing::internal::GetCapturedStderr();
    // Starts at 2 because the two failed loads above used up nothing. Once the table is full, a
    // load that would otherwise work also answers 0 and leaves the used count as it was.
    for (int32_t i = 2; i < TEXTURE_SLOT_COUNT; i++) ASSERT_EQ(TextureLoad("rom:/texture/one.tga"), i);
    EXPECT_EQ(TextureLoad("rom:/texture/one.tga"), 0);
    EXPECT_EQ(UsedSlots(), TEXTURE_SLOT_COUNT);
}

// The texture table behind a backend that leaves images of 16 texels or more to their first draw
// (0: none), noting each texture it makes; the rule page is written as a 4 x 4 image, the rest 1 x 1.
class LateTextureTable : public TextureTable {
protected:
    struct MADE {
        uint32_t handle;
        uint32_t width, height;
        std::vector<uint8_t> pixels;
    };
    static std::vector<MADE> made;
    static std::vector<uint32_t> released;
    static bool refuse4x4;

    static bool Create(const TGA_IMAGE& image, uint32_t* handle) {
        if (refuse4x4 && image.width == 4) return false;
        *handle = static_cast<uint32_t>(made.size()) + 1;
        made.push_back(MADE{*handle, image.width, image.height,
                            std::vector<uint8_t>(image.pixels, image.pixels + image.width * image.height * 4)});
        return true;
    }
    static void Release(uint32_t handle) { released.push_back(handle); }

    void SetUp() override {
        TextureTable::SetUp();
        saved_ = render_backend;
        table_ = render_null_backend;
        table_.textureCreate = Create;
        table_.textureRelease = Release;
        render_backend = &table_;
        Late(16);
    }
    void TearDown() override {
        TextureTable::TearDown();
        render_backend = saved_;
    }
    void Late(uint32_t texels) {
        table_.textureLateTexels = texels;
        made.clear();
        released.clear();
        refuse4x4 = false;
    }

    static const char* RulePath() { return texture_paths[TEXTURE_ID_GAME_RULE] + 4; }
    static void WriteBytes(const char* path, const std::vector<uint8_t>& bytes) {
        FILE* file = fopen((std::string("rom") + path).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    // A 4 x 4 true-colour image, top row first, each pixel's blue its index.
    static std::vector<uint8_t> Rule4x4() {
        std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0x20};
        for (uint8_t i = 0; i < 16; i++) tga.insert(tga.end(), {i, 100, 200});
        return tga;
    }
    static std::vector<RECORDED_SPRITE> DrawBoth(const TEXTURE_RECORD& record) {
        RenderRecordStart();
        SpriteDraw(0, 0, 100, 100, 0, kWhite, record.altSlot, FLOAT2{0, 0}, FLOAT2{1, 1});
        SpriteDraw(0, 0, 100, 100, 0, kWhite, record.slot, FLOAT2{0, 0}, FLOAT2{1, 1});
        RenderRecordStop();
        return std::vector<RECORDED_SPRITE>(RenderRecorded(0), RenderRecorded(0) + RenderRecordedCount());
    }

    RENDER_BACKEND table_;
    const RENDER_BACKEND* saved_;
};
std::vector<LateTextureTable::MADE> LateTextureTable::made;
std::vector<uint32_t> LateTextureTable::released;
bool LateTextureTable::refuse4x4;

// Left to its first draw, the rule page keeps the slots it has when made at start, is made once with
// the same pixels when either slot is first drawn, shares one texture between its slots, and draws
// as it would have; its texture goes with the table, and one never drawn has none to let go.
TEST_F(LateTextureTable, AnImageMadeOnItsFirstDrawKeepsItsSlotsAndDrawsAsOneMadeAtStart) {
    WriteAll(-1);
    WriteBytes(RulePath(), Rule4x4());
    Late(0);
    TextureTableInit();
    const TEXTURE_RECORD atStart = texture_records[TEXTURE_ID_GAME_RULE];
    const std::vector<MADE> madeAtStart = made;
    const std::vector<RECORDED_SPRITE> drawnAtStart = DrawBoth(atStart);
    TextureTableRelease();

    Late(16);
    TextureTableInit();
    const TEXTURE_RECORD& rule = texture_records[TEXTURE_ID_GAME_RULE];
    EXPECT_EQ(rule.slot, atStart.slot);
    EXPECT_EQ(rule.altSlot, atStart.altSlot);
    EXPECT_EQ(texture_records[TEXTURE_ID_SPARK].altSlot, 86);
    EXPECT_EQ(UsedSlots(), 87);
    ASSERT_EQ(made.size(), madeAtStart.size() - 1);
    for (const MADE& m : made) EXPECT_EQ(m.width, 1u);
    EXPECT_EQ(texture_slots[rule.slot].width, 4);
    EXPECT_EQ(texture_slots[rule.slot].height, 4);

    const std::vector<RECORDED_SPRITE> drawn = DrawBoth(rule);
    ASSERT_EQ(made.size(), madeAtStart.size());
    const MADE& page = made.back();
    const auto pageAtStart = std::find_if(madeAtStart.begin(), madeAtStart.end(), [](const MADE& m) { return m.width == 4; });
    ASSERT_NE(pageAtStart, madeAtStart.end());
    EXPECT_EQ(page.height, 4u);
    EXPECT_EQ(page.pixels, pageAtStart->pixels);
    EXPECT_EQ(texture_slots[rule.slot].handle, page.handle);
    EXPECT_EQ(texture_slots[rule.altSlot].handle, page.handle);
    ASSERT_EQ(drawn.size(), drawnAtStart.size());
    EXPECT_EQ(memcmp(drawn.data(), drawnAtStart.data(), sizeof(RECORDED_SPRITE) * drawn.size()), 0);
    DrawBoth(rule);
    EXPECT_EQ(made.size(), madeAtStart.size());

    TextureTableRelease();
    EXPECT_EQ(std::count(released.begin(), released.end(), page.handle), 1);
    EXPECT_EQ(UsedSlots(), 0);

    // Released before its first draw: nothing of the device's is let go for it.
    Late(16);
    TextureTableInit();
    TextureTableRelease();
    EXPECT_EQ(released.size(), made.size());
    EXPECT_EQ(UsedSlots(), 0);
}

// A large file that cannot be had, or whose header is refused, is reported at start, as before, and
// its record falls back to gray; one refused only in its pixels, or by the device, is reported once,
// at its first draw, after which its slots draw as slot 0 does.
TEST_F(LateTextureTable, ABrokenLargeFileIsReportedAtStartOrOnceAtItsFirstDraw) {
    std::vector<uint8_t> badType = Rule4x4();
    badType[2] = 0;
    // Run-length encoded, with a first packet of 8 pixels in a row of 4.
    std::vector<uint8_t> badRun = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0x20, 0x87, 1, 2, 3};
    badRun.resize(badRun.size() + 16, 0);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;  // empty: no file
        bool refused, atStart;
    } cases[] = {
        {"missing", {}, false, true},
        {"header refused", badType, false, true},
        {"pixels refused", badRun, false, false},
        {"device refuses", Rule4x4(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(c.bytes.empty() ? TEXTURE_ID_GAME_RULE : -1);
        if (c.bytes.empty()) {
            unlink((std::string("rom") + RulePath()).c_str());
        } else {
            WriteBytes(RulePath(), c.bytes);
        }
        Late(16);
        refuse4x4 = c.refused;
        testing::internal::CaptureStderr();
        TextureTableInit();
        const std::string startErrors = testing::internal::GetCapturedStderr();
        const TEXTURE_RECORD& rule = texture_records[TEXTURE_ID_GAME_RULE];
        size_t mentions = 0;
        for (size_t at = startErrors.find(RulePath() + 1); at != std::string::npos; at = startErrors.find(RulePath() + 1, at + 1))
            mentions++;
        if (c.atStart) {
            EXPECT_EQ(mentions, 2u) << startErrors;
            EXPECT_EQ(rule.slot, 0);
            EXPECT_EQ(rule.altSlot, 0);
            EXPECT_EQ(UsedSlots(), 85);
        } else {
            EXPECT_EQ(mentions, 0u) << startErrors;
            EXPECT_EQ(rule.slot, 2 * TEXTURE_ID_GAME_RULE + 1);
            testing::internal::CaptureStderr();
            DrawBoth(rule);
            DrawBoth(rule);
            const std::string drawErrors = testing::internal::GetCapturedStderr();
            EXPECT_EQ(drawErrors.find(RulePath() + 1), drawErrors.rfind(RulePath() + 1)) << drawErrors;
            EXPECT_NE(drawErrors.find(c.refused ? "refused" : "run-length packet"), std::string::npos) << drawErrors;
            EXPECT_EQ(texture_slots[rule.slot].handle, texture_slots[0].handle);
            EXPECT_EQ(texture_slots[rule.altSlot].handle, texture_slots[0].handle);
            EXPECT_TRUE(texture_slots[rule.slot].used);
            EXPECT_EQ(UsedSlots(), 87);
        }
        TextureTableRelease();
        EXPECT_EQ(UsedSlots(), 0);
    }
}

// Objects in the pool drawn by the draw pass; each test fills a few records and clears them after.
class ObjectDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        CameraReset();
        // Every record is cleared, not only those a test fills, because the tests count recorded
        // sprites and a leftover active object would add its own.
        for (GAME_OBJECT& o : game_objects) memset(static_cast<void*>(&o), 0, sizeof o);
    }
    void TearDown() override {
        for (GAME_OBJECT& o : game_objects) memset(static_cast<void*>(&o), 0, sizeof o);
        CameraReset();
        CameraViewApply();
    }

    static GAME_OBJECT& Make(int32_t index, float x, float z, int32_t drawOrder, float outlineWidth) {
        // The record is filled in, not cleared first: fields not named here, such as the
        // invulnerable frames or the shake timer, keep what an earlier step gave them. The opacity
        // and the scales are set because a cleared record has them at zero.
        GAME_OBJECT& o = game_objects[index];
        o.active = true;
        o.alwaysUpdate = true;
        o.pos = FLOAT3{x, 0, z};
        o.scale = FLOAT2{1, 1};
        o.size = FLOAT2{96, 96};
        o.drawOrder = drawOrder;
        o.visual.tint = COLOR4{1, 1, 1, 1};
        o.visual.opacity = 1;
        o.visual.outlineWidth = outlineWidth;
        o.visual.outlineColor = COLOR4{1, 0.5f, 0.5f, 1};
        o.visual.visualScale = FLOAT2{1, 1};
        SPRITE_LAYER& layer = o.visual.layers[0];
        layer.enabled = true;
        layer.color = COLOR4{1, 1, 1, 1};
        layer.columns = layer.rows = layer.frameCount = 1;
        layer.size = FLOAT2{10, 10};
        // Two different slots let a test see which texture a sprite used: 3 for the normal mode, 4
        // for the alternate one. Nothing is loaded into either.
        layer.texture.slot = 3;
        layer.texture.altSlot = 4;
        return o;
    }

    // As a frame does: the camera's view handed over, then the pass.
    static void Pass() {
        CameraViewApply();
        RenderRecordStart();
        ObjectDrawPass();
        RenderRecordStop();
    }

    static FLOAT2 Centre(int32_t i) { return Transform(RenderRecorded(i)->world, 0, 0); }
    // Measured from the centre to the right edge, so it is half the drawn width: 5 for the layer
    // of size 10. It turns negative if the sprite is mirrored.
    static float Width(int32_t i) { return Transform(RenderRecorded(i)->world, 0.5f, 0).x - Centre(i).x; }
};

TEST_F(ObjectDrawing, AtNearlyTheSameDepthTheLargerDrawOrderGoesUnderneath) {
    Make(0, 100, 0.0f, 100, 0);
    ASSERT_TRUE(GameObjectIsLive(0));
    // The x positions only tell the objects apart in the recording. A depth difference of 0.04
    // counts as the same depth, so order 700 is drawn before order 100; at 50 the depth alone
    // decides, although that object has order 0.
    Make(1, 200, 0.04f, 700, 0);
    Make(2, 300, 50.0f, 0, 0);  // clearly deeper: first whatever its order
    Pass();
    ASSERT_EQ(RenderRecordedCount(), 3);
    EXPECT_NEAR(Centre(0).x, 300, 1e-2);  // depth shrinks the size, not the position
    EXPECT_NEAR(Centre(1).x, 200, 1e-2);
    EXPECT_NEAR(Centre(2).x, 100, 1e-2);
}

TEST_F(ObjectDrawing, OutlineRingIsThirtyTwoDarkenedTintedSilhouettesUnderEverything) {
    Make(0, 0, 0, 600, 6);
    ASSERT_TRUE(GameObjectIsLive(0));
    Make(1, 500, 0, 600, 0);  // no outline of its own
    Pass();
    ASSERT_EQ(RenderRecordedCount(), 32 + 2);
    for (int32_t i = 0; i < 32; i++) {
        const RECORDED_SPRITE& s = *RenderRecorded(i);
        // The step of 0.19634375 is a 32nd of a full turn, and the outline width is the circle's
        // radius. Copy 0 is at (0, 6), straight below the centre, and copy 8 close to (6, 0). The
        // colour is the outline's times 0.7, so 0.5 becomes 0.35.
        EXPECT_NEAR(Centre(i).x, sin(i * 0.19634375) * 6, 1e-4) << i;
        EXPECT_NEAR(Centre(i).y, cos(i * 0.19634375) * 6, 1e-4) << i;
        EXPECT_EQ(s.drawMode, SPRITE_DRAW_MODE_ALT);
        EXPECT_EQ(s.textureSlot, 4);
        EXPECT_NEAR(s.color.r, 0.7f, 1e-6);
        EXPECT_NEAR(s.color.g, 0.35f, 1e-6);
        EXPECT_NEAR(s.color.a, 1.0f, 1e-6);
    }
    EXPECT_EQ(RenderRecorded(32)->drawMode, SPRITE_DRAW_MODE_NORMAL);
    EXPECT_EQ(RenderRecorded(32)->textureSlot, 3);
    EXPECT_NEAR(Centre(33).x, 500, 1e-3);
}

// A backend of its own for the outline slot: the null renderer's, whose outline call records what it
// is given and takes the ring or leaves it to the copies.
struct OutlineBackend {
    // The backend table holds plain function pointers, so the outline call has no object to keep
    // its state in; what it is given and what it answers have to be static.
    static inline std::vector<SPRITE_OUTLINE> given;
    static inline bool takes = true;
    static bool Draw(const SPRITE_OUTLINE& outline) {
        given.push_back(outline);
        // True means the ring is drawn and no copies follow; false makes the caller draw the 32
        // copies itself.
        return takes;
    }
    // render_backend points at this object's own table from here on, so the object must outlive
    // every pass drawn with it and must not be copied.
    OutlineBackend() : saved(render_backend) {
        table = render_null_backend;
        table.outlineDraw = Draw;
        render_backend = &table;
        given.clear();
    }
    // Runs on a failed ASSERT too, so neither this backend nor a switched-off ring merging is left
    // to the next case or test.
    ~OutlineBackend() {
        render_backend = saved;
        render_rings_merged = true;
    }
    RENDER_BACKEND table;
    const RENDER_BACKEND* saved;
};

// A backend that draws rings is given each ring once, as the sprite at its centre with the circle its
// copies lie on, whatever the camera does; one that leaves a ring, or any backend while rings are not
// merged, gets exactly the copies the null renderer records.
TEST_F(ObjectDrawing, TheOutlineSlotGetsEachRingOnceOrLeavesItToTheSameCopies) {
    const struct {
        const char* name;
        float rotation, scaleX, scaleY, zoom;
        bool takes, merged;
    } cases[] = {
        {"plain view, taken", 0, 1, 1, 1, true, true},
        {"turned and zoomed, taken", 30, 1, 1, 1.5f, true, true},
        {"squashed view, taken", 0, 1, 0.5f, 1, true, true},
        {"turned, left to the copies", 30, 1, 1, 1.5f, false, true},
        {"not merged", 30, 1, 1, 1.5f, true, false},
    };
    for (const auto& c : cases) {
        for (GAME_OBJECT& o : game_objects) memset(static_cast<void*>(&o), 0, sizeof o);
        Make(0, 40, 0, 600, 6);
        Make(1, -300, 0, 600, 0);
        CameraReset();
        camera.rotation = c.rotation;
        camera.scaleX = c.scaleX;
        camera.scaleY = c.scaleY;
        camera.zoom = c.zoom;
        Pass();
        // Copied because the second pass records over the first. This one runs before the backend
        // below is put in place, so it holds what the null renderer gets: 32 ring copies, then the
        // two objects.
        const std::vector<RECORDED_SPRITE> copies(RenderRecorded(0), RenderRecorded(0) + RenderRecordedCount());
        ASSERT_EQ(copies.size(), 34u) << c.name;

        OutlineBackend backend;
        OutlineBackend::takes = c.takes;
        render_rings_merged = c.merged;
        Pass();
        if (!c.merged) {
            EXPECT_TRUE(OutlineBackend::given.empty()) << c.name;
        } else {
            ASSERT_EQ(OutlineBackend::given.size(), 1u) << c.name;
        }
        if (!c.merged || !c.takes) {
            ASSERT_EQ(RenderRecordedCount(), 34) << c.name;
            // Compared byte for byte, without a tolerance: a ring left to the copies must go
            // through the same arithmetic as one that was never offered.
            EXPECT_EQ(memcmp(RenderRecorded(0), copies.data(), sizeof(RECORDED_SPRITE) * copies.size()), 0) << c.name;
            continue;
        }
        // The ring in one call, the objects after it.
        ASSERT_EQ(RenderRecordedCount(), 2) << c.name;
        EXPECT_EQ(memcmp(RenderRecorded(0), &copies[32], sizeof(RECORDED_SPRITE) * 2), 0) << c.name;
        const SPRITE_OUTLINE& ring = OutlineBackend::given[0];
        EXPECT_EQ(ring.sprite.textureSlot, 4) << c.name;
        EXPECT_EQ(ring.sprite.drawMode, SPRITE_DRAW_MODE_ALT) << c.name;
        EXPECT_EQ(memcmp(&ring.sprite.color, &copies[0].color, sizeof ring.sprite.color), 0) << c.name;
        // The copies' axes, and copy n where the circle puts it.
        EXPECT_EQ(memcmp(ring.sprite.world.m, copies[0].world.m, sizeof(float) * 8), 0) << c.name;
        // The first eight floats, rows 0 and 1, are the axes and equal those of the copies. Only
        // the translation in row 3 differs, since the ring's sprite sits at the centre and each
        // copy on the circle.
        const FLOAT2 centre = Transform(ring.sprite.world, 0, 0);
        for (int32_t n = 0; n < SPRITE_OUTLINE_COPIES; n++) {
            const double a = n * 0.19634375;
            const FLOAT2 at = Transform(copies[n].world, 0, 0);
            // across and down are the circle's two radii in screen pixels, with the camera's turn,
            // zoom and squash already in them. In the squashed view they differ in length, and the
            // copies lie on an ellipse.
            EXPECT_NEAR(at.x, centre.x + sin(a) * ring.across.x + cos(a) * ring.down.x, 1e-3) << c.name << " " << n;
            EXPECT_NEAR(at.y, centre.y + sin(a) * ring.across.y + cos(a) * ring.down.y, 1e-3) << c.name << " " << n;
        }
    }
}

// The half-precision value of a mask texel, as the device reads it.
float HalfValue(uint16_t half) {
    // Five bits of exponent and ten of mantissa; the sign bit is not looked at because a distance
    // is never negative.
    const int32_t exponent = (half >> 10) & 0x1f, mantissa = half & 0x3ff;
    // Exponent 0 marks the values without an implied leading 1, zero among them, so a texel inside
    // the shape reads as exactly 0.
    if (exponent == 0) return std::ldexp(static_cast<float>(mantissa), -24);
    // The exponent is stored 15 too high: 0x3C00 has exponent 15 and mantissa 0 and gives 1.
    // Infinity is not singled out and reads as 65536, which still passes the check for a far
    // distance.
    return std::ldexp(1.0f + mantissa / 1024.0f, exponent - 15);
}

// The mask holds, per texel of the padded image, the distance to the nearest texel at least half
// opaque; the shape's box is that of those texels, the whole image when there are none.
TEST(OutlineMask, HoldsTheDistanceToTheNearestHalfOpaqueTexel) {
    uint8_t pixels[4 * 4 * 4] = {};
    auto alpha = [&pixels](int x, int y) -> uint8_t& { return pixels[(y * 4 + x) * 4 + 3]; };
    // 128 and 127 sit on either side of the half-opaque limit. If 127 counted as well, the
    // distance at (2, 1) would be 0 instead of 1.
    alpha(1, 1) = 128;
    alpha(2, 1) = 127;  // under half: not part of the shape
    alpha(3, 3) = 255;
    TGA_IMAGE image = {};
    image.width = image.height = 4;
    image.pixels = pixels;
    OUTLINE_MASK mask;
    ASSERT_TRUE(OutlineMaskBuild(image, mask));
    EXPECT_EQ(mask.pad, 8);  // the least padding, for small images
    const int32_t mw = 4 + 2 * mask.pad;
    // Takes image coordinates, from -8 to 11 with this padding, and shifts them into the 20 by 20
    // mask: (-3, 1) becomes column 5 of row 9, index 185.
    auto at = [&](int x, int y) { return HalfValue(mask.distance[(y + mask.pad) * mw + x + mask.pad]); };
    // Each distance is to the nearer of (1, 1) and (3, 3). From (3, -7) the first is 2 across and
    // 8 down, the root of 68; from (11, 11), the last padded corner, the second is 8 each way, the
    // root of 128.
    const struct {
        int x, y;
        float distance;
    } texels[] = {{1, 1, 0}, {3, 3, 0}, {2, 1, 1}, {0, 0, std::sqrt(2.0f)}, {-3, 1, 4}, {3, -7, std::sqrt(68.0f)},
                  {11, 11, std::sqrt(128.0f)}};
    for (const auto& t : texels) EXPECT_NEAR(at(t.x, t.y), t.distance, 0.01f) << t.x << "," << t.y;
    // Left, top, right and bottom, the last two one past the shape: the opaque texels reach from 1
    // to 3, so the box ends at 4.
    const int32_t shape[4] = {1, 1, 4, 4};
    EXPECT_EQ(memcmp(mask.shape, shape, sizeof shape), 0);

    uint8_t clear[4 * 4 * 4] = {};
    image.pixels = clear;
    ASSERT_TRUE(OutlineMaskBuild(image, mask));
    const int32_t whole[4] = {0, 0, 4, 4};
    EXPECT_EQ(memcmp(mask.shape, whole, sizeof whole), 0);
    EXPECT_GT(at(1, 1), 1000.0f) << "nothing is near when nothing is opaque";
}

TEST(OutlineMask, ImagesTooLargeOrWithoutPixelsHaveNone) {
    // One texel is all the memory there is, so an image over the limit has to be refused by its
    // size before any pixel is read.
    uint8_t pixel[4] = {0, 0, 0, 255};
    const struct {
        uint32_t width, height;
        uint8_t* pixels;
    } cases[] = {{OUTLINE_MASK_IMAGE_MAX + 1, 1, pixel}, {1, OUTLINE_MASK_IMAGE_MAX + 1, pixel}, {1, 1, nullptr},
                 {0, 0, pixel}};
    for (const auto& c : cases) {
        TGA_IMAGE image = {};
        image.width = c.width;
        image.height = c.height;
        image.pixels = c.pixels;
        OUTLINE_MASK mask;
        EXPECT_FALSE(OutlineMaskBuild(image, mask)) << c.width << " x " << c.height;
        EXPECT_EQ(mask.distance, nullptr);
    }
}

// A shape that is a rounded box (a block's, a plain square, a disc) is found as one, where it lies,
// with distances within a fraction of a texel of the mask's past its first two bands; any other shape,
// or none, is not.
// Whether texel (x, y)'s centre lies in the rounded box of half size h and radius r about (cx, cy).
static bool InRoundedBox(int32_t x, int32_t y, double cx, double cy, double h, double r) {
    const double qx = std::fabs(x + 0.5 - cx) - (h - r), qy = std::fabs(y + 0.5 - cy) - (h - r);
    return std::hypot(std::fmax(qx, 0.0), std::fmax(qy, 0.0)) + std::fmin(std::fmax(qx, qy), 0.0) <= r;
}

TEST(OutlineMask, FindsARoundedBoxAndNoOtherShape) {
    constexpr int32_t SIDE = 128;
    const struct {
        const char* name;
        bool (*inside)(int32_t x, int32_t y);
        bool fits;
        // The box found runs through the outermost texel centres: half a texel in from the one drawn,
        // its radius as much less.
        float centre, half, radius;
    } cases[] = {
        {"a block", [](int32_t x, int32_t y) { return InRoundedBox(x, y, 64, 64, 57, 15); }, true, 64, 56.5f, 14.5f},
        {"a square", [](int32_t x, int32_t y) { return InRoundedBox(x, y, 64, 64, 40, 0); }, true, 64, 39.5f, 0},
        {"a disc", [](int32_t x, int32_t y) { return InRoundedBox(x, y, 64, 64, 40, 40); }, true, 64, 39.5f, 39.5f},
        {"a block off the middle", [](int32_t x, int32_t y) { return InRoundedBox(x, y, 40, 40, 30, 8); }, true, 40,
         29.5f, 7.5f},
        {"a bomb: a disc with its fuse",
         [](int32_t x, int32_t y) { return InRoundedBox(x, y, 64, 70, 40, 40) || InRoundedBox(x, y, 80, 24, 8, 2); },
         false, 0, 0, 0},
        {"an L", [](int32_t x, int32_t y) { return x >= 20 && y >= 20 && x < 100 && y < 100 && (x < 50 || y >= 70); },
         false, 0, 0, 0},
        {"nothing", [](int32_t, int32_t) { return false; }, false, 0, 0, 0},
    };
    static uint8_t pixels[SIDE * SIDE * 4];
    for (const auto& c : cases) {
        for (int32_t y = 0; y < SIDE; ++y) {
            for (int32_t x = 0; x < SIDE; ++x) pixels[(y * SIDE + x) * 4 + 3] = c.inside(x, y) ? 255 : 0;
        }
        TGA_IMAGE image = {};
        image.width = image.height = SIDE;
        image.pixels = pixels;
        OUTLINE_MASK mask;
        ASSERT_TRUE(OutlineMaskBuild(image, mask)) << c.name;
        const OUTLINE_BOX& box = mask.box;
        EXPECT_EQ(box.fits, c.fits) << c.name;
        if (!c.fits || !box.fits) continue;
        EXPECT_NEAR(box.centre[0], c.centre, 0.51f) << c.name;
        EXPECT_NEAR(box.centre[1], c.centre, 0.51f) << c.name;
        EXPECT_NEAR(box.inner[0] + box.radius, c.half, 0.51f) << c.name;
        EXPECT_NEAR(box.inner[1] + box.radius, c.half, 0.51f) << c.name;
        EXPECT_NEAR(box.radius, c.radius, 1.0f) << c.name;
        for (int32_t k = 2; k <= mask.pad; ++k) EXPECT_LT(box.bandError[k], 0.5f) << c.name << ", band " << k;
    }
}

// The box's error is read where a ring's edge lies, in screen pixels: none past the padding, and
// none for a shape that is no box.
TEST(OutlineMask, TheBoxErrorIsTheGreatestAtTheRingsEdgeInPixels) {
    OUTLINE_MASK mask = {};
    mask.width = mask.height = 128;
    mask.pad = 32;
    mask.box.fits = true;
    for (int32_t k = 0; k < OUTLINE_BOX_BANDS; ++k) mask.box.bandError[k] = 0.1f;
    mask.box.bandError[9] = 0.4f;
    OUTLINE_QUAD quad = {};
    const struct {
        const char* name;
        float reach, texel;
        double error;
    } cases[] = {
        {"an edge in the bands about it", 9.0f, 0.8f, 0.4 * 0.8},
        {"an edge a few bands short of it", 4.0f, 0.8f, 0.1 * 0.8},
        {"an edge a few bands past it", 14.0f, 0.8f, 0.1 * 0.8},
        {"a wide edge of small texels reaching it", 6.0f, 0.25f, 0.4 * 0.25},
        {"an edge past the padding", 31.5f, 0.8f, HUGE_VAL},
        {"no texel size", 9.0f, 0.0f, HUGE_VAL},
    };
    for (const auto& c : cases) {
        quad.constants.secondColor[0] = c.reach;
        quad.constants.secondColor[1] = c.texel;
        if (std::isinf(c.error)) EXPECT_EQ(OutlineBoxError(mask, quad), HUGE_VAL) << c.name;
        else EXPECT_NEAR(OutlineBoxError(mask, quad), c.error, 1e-6) << c.name;
    }
    mask.box.fits = false;
    quad.constants.secondColor[0] = 9.0f;
    quad.constants.secondColor[1] = 0.8f;
    EXPECT_EQ(OutlineBoxError(mask, quad), HUGE_VAL);
}

// A ring is drawn from its mask only where the mask can stand for its copies; its quad reaches the
// radius past the sprite and samples the mask's place in the texture it lies in.
TEST(OutlineQuad, IsPlacedOnlyWhereTheMaskStandsForTheCopies) {
    uint8_t pixels[16 * 16 * 4];
    for (size_t i = 0; i < sizeof pixels; i++) pixels[i] = 255;
    TGA_IMAGE image = {};
    image.width = image.height = 16;
    image.pixels = pixels;
    OUTLINE_MASK mask;
    ASSERT_TRUE(OutlineMaskBuild(image, mask));
    // The mask's corner in the shared texture, then that texture's width and height, as the
    // offsets checked at the end show.
    const OUTLINE_MASK_PLACE place = {100, 50, 1024, 512};
    auto ring = [](float w, float h, float radius) {
        SPRITE_OUTLINE outline = {};
        outline.sprite.world = SpriteMatrixIdentity();
        SpriteMatrixApply(outline.sprite.world, 300, 200, 0, w, h);
        outline.sprite.color = COLOR4{0.5f, 0.2f, 0.1f, 1};
        outline.sprite.drawMode = SPRITE_DRAW_MODE_ALT;
        outline.sprite.uvScale = FLOAT2{1, 1};
        outline.across = FLOAT2{radius, 0};
        outline.down = FLOAT2{0, radius};
        return outline;
    };
    // Each change spoils one condition of a ring that is placed when left alone. At 32 pixels for
    // 16 texels a texel is 2 pixels, so radius 6 is 3 texels and fits the padding of 8, while
    // radius 40 would need 20.
    const struct {
        const char* name;
        void (*change)(SPRITE_OUTLINE&);
        bool placed;
    } cases[] = {
        {"a whole opaque silhouette", [](SPRITE_OUTLINE&) {}, true},
        {"the normal mode", [](SPRITE_OUTLINE& o) { o.sprite.drawMode = SPRITE_DRAW_MODE_NORMAL; }, false},
        {"a cell of an atlas", [](SPRITE_OUTLINE& o) { o.sprite.uvScale = FLOAT2{0.5f, 0.5f}; }, false},
        {"see-through", [](SPRITE_OUTLINE& o) { o.sprite.color.a = 0.5f; }, false},
        {"an ellipse", [](SPRITE_OUTLINE& o) { o.down.y *= 0.5f; }, false},
        {"no radius", [](SPRITE_OUTLINE& o) { o.across = o.down = FLOAT2{0, 0}; }, false},
        {"texels not square", [](SPRITE_OUTLINE& o) { o.sprite.world.m[1][1] *= 2; }, false},
        {"a radius beyond the padding", [](SPRITE_OUTLINE& o) { o.across.x = o.down.y = 40; }, false},
    };
    for (const auto& c : cases) {
        SPRITE_OUTLINE outline = ring(32, 32, 6);
        c.change(outline);
        OUTLINE_QUAD quad;
        EXPECT_EQ(OutlineQuadPlace(outline, mask, place, quad), c.placed) << c.name;
    }
    OUTLINE_QUAD quad;
    ASSERT_TRUE(OutlineQuadPlace(ring(32, 32, 6), mask, place, quad));
    // 32 pixels wide with 6 of ring and a pixel and a half of edge on each side, about the centre.
    EXPECT_NEAR(Transform(quad.world, 0.5f, 0.5f).x, 300 + 16 + 7.5f, 1e-3);
    EXPECT_NEAR(Transform(quad.world, -0.5f, -0.5f).y, 200 - 16 - 7.5f, 1e-3);
    EXPECT_NEAR(quad.radius, 6, 1e-6);
    // Two screen pixels a texel: the reach is 3 texels past the shape, and three quarters more.
    EXPECT_FLOAT_EQ(quad.constants.secondColor[0], 3.75f);
    EXPECT_FLOAT_EQ(quad.constants.secondColor[1], 2.0f);
    // The quad's corner samples the mask's place, 8 texels in for the padding, less the reach.
    EXPECT_NEAR(quad.constants.uvOffset[0] * 1024, 100 + 8 - 7.5f / 2, 1e-3);
    EXPECT_NEAR(quad.constants.uvOffset[1] * 512, 50 + 8 - 7.5f / 2, 1e-3);
    // The 16 texels of the image plus 3.75 on each side are 23.5 texels. At 2 pixels each that is
    // 47, the quad's own width of 32 + 15, so mask and sprite stay at the same scale.
    EXPECT_NEAR(quad.constants.uvScale[0] * 1024, 16 + 7.5f, 1e-3);
    EXPECT_FLOAT_EQ(quad.constants.color[0], 0.5f);
}

TEST_F(ObjectDrawing, BlinksWhileInvulnerableOnTheLowHalfOfEverySixFrames) {
    GAME_OBJECT& o = Make(0, 0, 0, 600, 0);
    ASSERT_TRUE(GameObjectIsLive(0));
    // The counter runs down, so the last three values show the end of a hit: 2 and 1 blink, and 0
    // does not, although it lies in the low half, because no invulnerable frames are left.
    const struct {
        int32_t frames;
        bool blink;
    } cases[] = {{5, false}, {4, false}, {3, false}, {2, true}, {1, true}, {0, false}};
    for (const auto& c : cases) {
        o.invulnerableFrames = c.frames;
        Pass();
        ASSERT_EQ(RenderRecordedCount(), 1);
        const RECORDED_SPRITE& s = *RenderRecorded(0);
        EXPECT_EQ(s.drawMode, c.blink ? SPRITE_DRAW_MODE_ALT : SPRITE_DRAW_MODE_NORMAL) << c.frames;
        EXPECT_FLOAT_EQ(s.color.a, c.blink ? 0.5f : 1.0f) << c.frames;
        EXPECT_FLOAT_EQ(s.color.r, c.blink ? 1.5f : 1.0f) << c.frames;
    }
}

TEST_F(ObjectDrawing, DamageShakeFlashesAndMovesInBothPasses) {
    GAME_OBJECT& o = Make(0, 0, 0, 600, 6);
    ASSERT_TRUE(GameObjectIsLive(0));
    o.shakeTimer = 4;
    o.shakeTimerTotal = 8;
    camera.zoom = 2;
    Pass();
    ASSERT_EQ(RenderRecordedCount(), 33);
    // Halfway through the shake the reach is 0.5 * 0.5 * 9 = 2.25 world units. The zoom of 2 is
    // applied afterwards, to the shake and the ring's radius alike.
    const float dx = sinf(4 * 6.4f) * 0.5f * 0.5f * 9, dy = cosf(4 * 7.5f) * 0.5f * 0.5f * 9;
    const RECORDED_SPRITE& main = *RenderRecorded(32);
    // Pixels are world units times the zoom.
    EXPECT_NEAR(Centre(32).x, dx * 2, 1e-3);
    EXPECT_NEAR(Centre(32).y, dy * 2, 1e-3);
    // Copy 0 lies at angle 0, where the sine adds nothing, so its x must equal the body's: the
    // ring is shaken along with the object.
    EXPECT_NEAR(Centre(0).x, (dx + sin(0.0) * 6) * 2, 1e-3);
    // Timer 4: m = 4 gives red up, green and blue down.
    EXPECT_EQ(main.drawMode, SPRITE_DRAW_MODE_ALT);
    EXPECT_FLOAT_EQ(main.color.r, 11);
    EXPECT_FLOAT_EQ(main.color.g, -9);
}

TEST_F(ObjectDrawing, DepthShrinksTheObjectDownToOnePercent) {
    // The factors fit 1 - z / 1280 held at 0.01 or more. Without that floor 1280 would give a
    // width of zero, and 5000 a negative one that turns the sprite round.
    const struct {
        float z, factor;
    } cases[] = {{0, 1}, {640, 0.5f}, {1280, 0.01f}, {5000, 0.01f}};
    for (const auto& c : cases) {
        Make(0, 0, c.z, 600, 0);
        ASSERT_TRUE(GameObjectIsLive(0));
        Pass();
        ASSERT_EQ(RenderRecordedCount(), 1);
        EXPECT_NEAR(Width(0), 5 * c.factor, 1e-4) << c.z;
    }
}

TEST_F(ObjectDrawing, HiddenObjectsAndLayersDrawNothingAndTheLayerMirrorIsIgnored) {
    GAME_OBJECT& o = Make(0, 0, 0, 600, 6);
    ASSERT_TRUE(GameObjectIsLive(0));
    o.visual.layers[0].mirrorX = true;
    Pass();
    ASSERT_EQ(RenderRecordedCount(), 33);
    // A mirrored sprite would have its right edge left of the centre and so a negative width here.
    EXPECT_GT(Width(32), 0);
    o.visual.layers[0].hidden = true;
    Pass();
    // Zero and not 32: hiding the only layer takes its outline ring away too, as hiding the whole
    // object does below.
    EXPECT_EQ(RenderRecordedCount(), 0);
    o.visual.layers[0].hidden = false;
    o.visual.hidden = true;
    Pass();
    EXPECT_EQ(RenderRecordedCount(), 0);
}

TEST(SpriteLayer, AtlasFrameSevenOfASixBySixSheet) {
    SPRITE_LAYER layer = {};
    layer.enabled = true;
    layer.color = COLOR4{1, 1, 1, 1};
    layer.columns = layer.rows = 6;
    // Frames count from 0 along the rows: with six columns, 7 is column 1 of row 1, so both
    // offsets are 1/6. The frame count stays at zero here and does not change which cell is shown.
    layer.frame = 7;
    layer.size = FLOAT2{10, 10};
    layer.texture.slot = 9;
    layer.texture.altSlot = 10;
    CameraReset();
    RenderRecordStart();
    SpriteLayerDraw(layer, FLOAT2{0, 0}, 0, FLOAT2{1, 1}, SPRITE_DRAW_MODE_NORMAL);
    SpriteLayerDraw(layer, FLOAT2{0, 0}, 0, FLOAT2{1, 1}, SPRITE_DRAW_MODE_ALT);
    layer.columns = 0;  // an empty grid shows the whole texture instead of dividing by zero
    SpriteLayerDraw(layer, FLOAT2{0, 0}, 0, FLOAT2{1, 1}, SPRITE_DRAW_MODE_NORMAL);
    RenderRecordStop();
    ASSERT_EQ(RenderRecordedCount(), 3);
    EXPECT_FLOAT_EQ(RenderRecorded(0)->uvOffset.x, 1.0f / 6);
    EXPECT_FLOAT_EQ(RenderRecorded(0)->uvOffset.y, 1.0f / 6);
    EXPECT_FLOAT_EQ(RenderRecorded(0)->uvScale.x, 1.0f / 6);
    EXPECT_FLOAT_EQ(RenderRecorded(0)->uvScale.y, 1.0f / 6);
    EXPECT_EQ(RenderRecorded(0)->textureSlot, 9);
    EXPECT_EQ(RenderRecorded(1)->textureSlot, 10);
    EXPECT_FLOAT_EQ(RenderRecorded(2)->uvScale.x, 1.0f);
}
