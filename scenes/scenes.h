// Scenes and presentation: camera, game scene flow, background, overlays and HUD, result, title.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/frame.h"

// Where the close-up's object is now; false once its pool record no longer holds the object the
// close-up started on (the camera keeps only the pool index and spawn stamp).
typedef bool (*CAMERA_FOCUS_LOCATE)(int32_t index, int32_t spawnStamp, FLOAT2* position);

struct CAMERA {
    float x, y;
    float rotation;
    float scaleX, scaleY;
    float zoom;
    float shakeMagnitude;
    int32_t shakeCounter;
    int32_t shakeDuration;
    int32_t flashRemaining;
    int32_t flashDuration;
    COLOR4 flashColor;
    bool focusOn;
    int32_t focusObject;
    int32_t focusSerial;
    float focusX, focusY;
    float focusValue;
    float focusSpeed;
    float focusZoom;
    EASING_FUNC focusEasing;
    CAMERA_FOCUS_LOCATE focusLocate;
};

extern CAMERA camera;

// Game scene flow state.
extern int32_t score;
extern int32_t score_gain;
extern int32_t bgm_sound;
extern bool game_paused;
// Whether bgm_sound names a loaded sound, checked before every music call.
bool GameMusicIsValid();

// Game initialisation pieces, in the order it runs them.
void GameSceneFlowReset();  // game_paused, score_gain, score

// The run's score and music, changed by the other scenes and the board only through these.
void ScoreReset();               // a new run from the title: score 0
void ScoreAdd(int32_t gain);     // a vanished group: the gain shown, the score clamped to 0 ... 99999
void ScoreGainClear();           // the HUD has taken this frame's gains
void GameSceneStart();           // game set-up: unpaused, the music voice chosen
void HudInit();             // cleared, label texture assigned
void OverlayInit();         // pause caption and help panel textures
void BackgroundInit();      // variant 0, its textures
void BackgroundSelect(int32_t variant);  // also restarts object_update_count, the background's clock

// Camera and screen effects.
void CameraReset();
void CameraUpdate();
void CameraShake(float magnitude, int32_t frames);
void ScreenFlash(COLOR4 color);
void CameraFocusStart(int32_t index, int32_t spawnStamp, CAMERA_FOCUS_LOCATE locate, float speed, float zoom,
                      EASING_FUNC easing);
void CameraFocusStop(float speed);
void CameraPlace(float x, float y, float zoom);  // the editor's pan and zoom
void FlashOverlayDraw();
struct SPRITE_VIEW;
SPRITE_VIEW CameraView();  // shake and close-up included
void CameraViewApply();    // hands the renderer this frame's view, before the draw phase
// The world rectangle the camera shows: its centre and half extents (screen size over scale and zoom).
struct CAMERA_RECT {
    float x, y;
    float halfWidth, halfHeight;
};
CAMERA_RECT CameraVisibleRect();

// Scene updates, in frame order.
void GameSceneUpdate();
void TitleEnter();
void TitleUpdate();
void ResultEnter();
void ResultUpdate();
void HudUpdate();

// Drawing, in frame order.
void BackgroundDraw();
void OverlayDraw();
void PauseOverlayDraw();
void TitleDraw();
void ResultDraw();
void HudDraw();
void HudReset();

// The high-score file, best first.
constexpr int HIGHSCORE_COUNT = 5;
extern int32_t highscores[HIGHSCORE_COUNT];
void HighscoreLoad();
void HighscoreSave();
// The result scene's filing of a score: the load, the merge and the save as one step under the file's
// lock, so that another running game's result cannot fall between them.
void HighscoreFileScore(int32_t newScore);

// ---- Background, overlays and the heads-up display.
// Only the tiled field has a picture; every other variant is plain black.
enum BACKGROUND_VARIANT : int32_t {
    BACKGROUND_VARIANT_BLACK = 0,
    BACKGROUND_VARIANT_FIELD = 4,
};
extern int32_t background_variant;  // a BACKGROUND_VARIANT

struct SCORE_POPUP {
    bool active;
    int32_t value;     // points, negative for a loss
    int32_t timer;     // frames left
    int32_t duration;  // 60
    int32_t slot;      // its own index, which fixes its screen row
};

constexpr int HUD_POPUP_COUNT = 16;
constexpr int32_t HUD_POPUP_FRAMES = 60;
constexpr int32_t HUD_BUMP_FRAMES = 25;

struct HUD {
    bool scoreEnabled;
    int32_t shownScore;
    SCORE_POPUP popups[HUD_POPUP_COUNT];
    int32_t bumpTimer;
    int32_t bumpDuration;
};

extern HUD hud;
void HudStart();  // the game set-up's score panel: cleared and shown

// ---- The master volume keys and their indicator, in every scene: - and + (keypad too) step the
// level by 10 and lift a mute, M mutes and unmutes. HudUpdate reads the keys, HudDraw draws the panel.
constexpr int32_t VOLUME_INDICATOR_FRAMES = 120;
constexpr int32_t VOLUME_INDICATOR_FADE_FRAMES = 20;
constexpr const char* VOLUME_INDICATOR_TEXTURE = "rom:/texture/ui/volume.tga";

struct VOLUME_INDICATOR {
    int32_t timer;     // frames left on screen
    bool muteKeyHeld;  // M was down last frame: holding it toggles once
    int32_t slot;      // the indicator's picture
};

extern VOLUME_INDICATOR volume_indicator;
void VolumeIndicatorLoad();  // start-up, after the texture table
void VolumeKeysUpdate();
void VolumeIndicatorDraw();

// ---- A short notice for the player, in the volume panel's style below it: no sound device at
// start-up, an F12 screenshot that could not be written. HudUpdate counts it down, HudDraw draws it.
enum HUD_NOTICE_ID : int32_t {
    HUD_NOTICE_NO_SOUND = 0,
    HUD_NOTICE_SCREENSHOT_FAILED = 1,
    HUD_NOTICE_COUNT = 2,  // the rows of the notice picture, top to bottom
};
constexpr int32_t HUD_NOTICE_FRAMES = 240;
constexpr int32_t HUD_NOTICE_FADE_FRAMES = 20;
constexpr const char* HUD_NOTICE_TEXTURE = "rom:/texture/ui/system_notice.tga";

struct HUD_NOTICE {
    HUD_NOTICE_ID shown;
    int32_t timer;                // frames left on screen
    uint32_t screenshotFailures;  // render_screenshot_failures already told
    int32_t slot;                 // the notices' picture
};

extern HUD_NOTICE hud_notice;
// Start-up, after the sound device and the texture table: without a device (in a window) it says so.
void HudNoticeLoad();
void HudNoticeShow(HUD_NOTICE_ID id);
void HudNoticeUpdate();
void HudNoticeDraw();

// ---- Result scene.
extern int32_t result_score;
extern float result_appear;
extern bool result_fanfare_played;
extern int32_t result_leave_length;
extern int32_t result_leave_timer;

// ---- Title scene.
extern float title_appear;
extern int32_t title_start_length;
extern int32_t title_start_timer;
extern int32_t title_mode_length;
extern int32_t title_mode_timer;
extern bool title_howto;

// ---- The high-score table's text, without files, so that tests and the fuzz target can drive it.
// The reader takes the first whitespace-delimited word in pieces of any size and stores each
// digit-only piece between ";" that fits in 32 bits into the next entry of the table; entries it
// never reaches keep their values. A leading byte order mark is passed over first: a UTF-8 one is
// dropped, a UTF-16 one (either order) makes the rest be read as UTF-16 text.
enum HIGHSCORE_TEXT_FORM : int32_t {
    HIGHSCORE_TEXT_UNSEEN = -1,  // still within the first bytes, which may be a mark
    HIGHSCORE_TEXT_BYTES = 0,
    HIGHSCORE_TEXT_UTF16LE = 1,
    HIGHSCORE_TEXT_UTF16BE = 2,
};

struct HIGHSCORE_READER {
    int32_t stored;        // entries written so far
    bool inWord;           // past the leading whitespace
    bool done;             // the first word ended or five entries were stored
    bool pieceEmpty;       // no character in the current piece yet
    bool pieceDigitsOnly;  // every character of the current piece is 0-9
    bool pieceTooLarge;    // the current piece no longer fits in 32 bits
    int64_t pieceValue;
    bool skipped;          // some character besides blanks, ";" and the stored numbers was passed over
    HIGHSCORE_TEXT_FORM form;
    int32_t headCount;     // first bytes held back while they may be a byte order mark
    uint8_t head[3];
    bool unitHalf;         // UTF-16: the first byte of a unit is in unitFirst
    uint8_t unitFirst;
};

void HighscoreReaderStart(HIGHSCORE_READER& reader);
void HighscoreReaderFeed(HIGHSCORE_READER& reader, const char* bytes, size_t count,
                         int32_t table[HIGHSCORE_COUNT]);
void HighscoreReaderFinish(HIGHSCORE_READER& reader, int32_t table[HIGHSCORE_COUNT]);
// True when the text held more than the numbers it stored: a piece skipped, or text after them.
bool HighscoreParse(const char* text, size_t length, int32_t table[HIGHSCORE_COUNT]);
// Files a score: the six values sorted best first, the lowest dropped.
void HighscoreMerge(int32_t table[HIGHSCORE_COUNT], int32_t newScore);
// "a;b;c;d;e;" into out (NUL-terminated); returns its length without the NUL.
constexpr size_t HIGHSCORE_TEXT_MAX = 64;
size_t HighscoreFormat(const int32_t table[HIGHSCORE_COUNT], char out[HIGHSCORE_TEXT_MAX]);
// The file forms of the two: false when the file could not be read or replaced (nothing changed then).
bool HighscoreReadFile(const char* path, int32_t table[HIGHSCORE_COUNT]);
bool HighscoreWriteFile(const char* path, const int32_t table[HIGHSCORE_COUNT]);
