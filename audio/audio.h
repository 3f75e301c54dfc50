// Audio: the sound table, playback through one voice per sound, start-up and shut-down.
#pragma once

#include <cstddef>
#include <cstdint>

// The sounds in id order: name and file under rom/ (without ".wav"); DOSUN is a block's thud, CMAX the
// result scene's fanfare. A new sound appends a row here and its generator in the asset tools.
#define SOUND_TABLE(X)                    \
    X(NONE, "SE/_none")                   \
    X(DOSUN, "SE/dosun")                  \
    X(BLOCKBREAK, "SE/blockbreak")        \
    X(VANISH, "SE/vanish")                \
    X(CONNECT, "SE/connect")              \
    X(SWITCH_DEFAULT, "SE/switchDefault") \
    X(CLASH, "SE/clash")                  \
    X(START, "SE/start")                  \
    X(CMAX, "SE/cmax")                    \
    X(SPIRAL, "SE/spiral")                \
    X(SPIRAL_CANCEL, "SE/spiralCancel")   \
    X(BGM0, "BGM/bgm0")

#define SOUND_ID_ENUMERATOR(name, file) SOUND_ID_##name,
enum SOUND_ID : int32_t {
    SOUND_TABLE(SOUND_ID_ENUMERATOR)
    SOUND_ID_MAX,
};
#undef SOUND_ID_ENUMERATOR
static_assert(SOUND_ID_DOSUN == 1 && SOUND_ID_CMAX == 8 && SOUND_ID_BGM0 == 11, "sound ids are fixed");

constexpr int SOUND_VOICE_COUNT = 100;

extern const char* const sound_names[SOUND_ID_MAX];
extern int32_t sound_ids[SOUND_ID_MAX];
extern int32_t sound_count;
extern int32_t sound_voice_slot[SOUND_ID_MAX];

// The "fmt " record of a WAV file: the first 16 bytes, or 18 with the extra size.
enum WAV_SAMPLE_TYPE : int32_t {
    WAV_SAMPLE_INT = 0,    // PCM: 8 bits unsigned, 16, 24 or 32 bits signed
    WAV_SAMPLE_FLOAT = 1,  // 32-bit IEEE float
};

struct WAV_FORMAT {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
    WAV_SAMPLE_TYPE sampleType;  // from the tag, or from the sub-format of an extensible record
    uint32_t channelMask;        // speaker bits of an extensible record; 0: the usual layout for the count
};

// What the reader found: the format and where the sample frames lie in the file's bytes.
struct WAV_INFO {
    WAV_FORMAT format;
    uint64_t dataOffset;
    uint32_t byteCount;
    uint32_t frameCount;
    char error[128];  // why the file was refused, when it was
};

// One voice slot: the free slot has no voice; samples is the whole "data" chunk as read, or nothing
// once a voice that made its own copy of them no longer needs them.
struct SOUND_VOICE {
    bool voice;
    uint8_t* samples;
    uint32_t byteCount;
    uint32_t frameCount;
    WAV_FORMAT format;
};

extern SOUND_VOICE sound_voices[SOUND_VOICE_COUNT];

// The WAV reader (portable). WavParse reads a file image held in memory; WavLoadFile reads a file and
// hands back its sample bytes in a block the caller frees with free().
bool WavParse(const uint8_t* bytes, uint64_t size, WAV_INFO* info);
// The largest sound file read: the whole "data" chunk is held in memory unless it streams, and 256 MiB
// is over 20 minutes of 48 kHz 16-bit stereo.
constexpr size_t WAV_FILE_BYTES_MAX = 256u << 20;
// The same from the first headSize bytes of a file of fileSize bytes, for a sound played while it is
// read: refused, as WavParse would, or because its format lies beyond the head.
bool WavParseHead(const uint8_t* head, uint64_t headSize, uint64_t fileSize, WAV_INFO* info);
bool WavLoadFile(const char* path, WAV_INFO* info, uint8_t** samples);

// Sounds of more than two channels are mixed down to the mixer's stereo: each channel's share of the
// left and right output by its speaker position (front, side, back, centre; the low-frequency channel
// is left out), scaled so that no output channel can sum above full scale.
struct WAV_CHANNEL_WEIGHTS {
    float left, right;
};
WAV_CHANNEL_WEIGHTS WavChannelWeights(const WAV_FORMAT& format, uint16_t channel);
float WavSampleRead(const WAV_FORMAT& format, const uint8_t* sample);
// count frames from `frames` (whole frames of the file's format) into count interleaved stereo frames.
void WavFramesMixDown(const WAV_FORMAT& format, const uint8_t* frames, uint32_t count, float* out);

// The rate asked of the sound device, and the one a sound is measured against where none is open.
constexpr int32_t AUDIO_MIX_RATE_DEFAULT = 44100;
// Every device and every recorder works between these; a rate outside is a broken header.
constexpr uint32_t AUDIO_SOUND_RATE_MIN = 8000;
constexpr uint32_t AUDIO_SOUND_RATE_MAX = 192000;
// One sound as stereo float at the mixing rate: 160 MiB is about eight minutes at 44.1 kHz.
constexpr uint64_t AUDIO_SOUND_MIX_BYTES_MAX = 160ull << 20;

// What the game asks of a sound beyond a readable format, before anything is converted: a rate in
// range and a size under the cap once at `mixRate`. False with the reason in info->error.
bool SoundMixCheck(WAV_INFO* info, int32_t mixRate);
// The size in bytes of `frames` at `rate` once converted to stereo float at `mixRate`.
uint64_t SoundMixBytes(uint32_t frames, uint32_t rate, int32_t mixRate);

// Start-up. The game always goes on: with --headless or no sound device AudioInit leaves it silent.
void AudioInit();
void SoundTableInit();
int32_t SoundLoadWav(const char* path);

// Playback, from the frame's sound flush and the music calls.
void SoundPlay(int32_t id, float volume, bool loop);
void SoundStop(int32_t id);
void SoundSetVolume(int32_t id, float volume);

// Shut-down.
void AudioShutdown();

// ---- The player's master level, applied by the backends below every volume the game sets, so the
// game's own volumes (and the trace of them) stay as they are. Percent, in steps of the volume keys.
constexpr int32_t AUDIO_MASTER_LEVEL_MAX = 100;
constexpr int32_t AUDIO_MASTER_LEVEL_STEP = 10;
extern int32_t audio_master_level;
extern bool audio_master_muted;

// Clamps the level into 0 ... 100 and hands the gain to the backend.
void AudioMasterSet(int32_t level, bool muted);
// The gain of a level: the square of the percent, so each step sounds about as large as the last.
float AudioMasterGain(int32_t level, bool muted);

// ---- Backends, chosen by AudioInit: the SDL device, or the silent one that only records calls.
// A backend voice lives in the same slot index as its sound_voices entry.
struct AUDIO_BACKEND {
    // Short name for messages ("sdl", "null").
    const char* name;
    // Opens the sound device; false (with one line on stderr) lets the game run on the null backend.
    bool (*open)();
    // Prepares a voice for the loaded samples of sound_voices[slot], which stay untouched until
    // voiceDestroy; false when the device cannot play their format.
    bool (*voiceCreate)(int32_t slot, const SOUND_VOICE* source);
    // Starts the voice from its first sample at the volume (1 is as recorded), looping or once;
    // a voice already playing starts again.
    void (*voicePlay)(int32_t slot, float volume, bool loop);
    // Stops the voice at once; stopping a silent voice does nothing.
    void (*voiceStop)(int32_t slot);
    // Changes the volume of the voice, playing or not.
    void (*voiceSetVolume)(int32_t slot, float volume);
    // Stops the voice and lets go of it; after this the samples may be freed.
    void (*voiceDestroy)(int32_t slot);
    // Sets the player's master level under every voice, as a gain of 0 (silent) ... 1 (as mixed).
    void (*masterSet)(float gain);
    // Closes the device; voices still made are let go of first.
    void (*close)();
    // True when the voice of the slot plays from a copy of its own (converted at load), so the
    // table's samples are not needed after voiceCreate and are freed at once; optional (absent: the
    // voice reads the table's samples until voiceDestroy).
    bool (*voiceCopied)(int32_t slot);
    // Makes a voice that plays the file at `path` while reading it, a piece at a time, instead of
    // from samples held in memory (the music: megabytes a game would otherwise keep). Fills `voice`
    // (no samples) and is true when it takes the sound; false, leaving `voice` alone, for a sound it
    // keeps in memory or a file it cannot read, which the table then loads whole. Optional.
    bool (*voiceStream)(int32_t slot, const char* path, SOUND_VOICE* voice);
};

extern const AUDIO_BACKEND audio_backend_sdl;
extern const AUDIO_BACKEND audio_backend_xaudio2;
extern const AUDIO_BACKEND audio_backend_web;
extern const AUDIO_BACKEND audio_backend_null;
extern const AUDIO_BACKEND* audio_backend;
// The sound device of this build, registered by the backend folder the build compiles.
extern const AUDIO_BACKEND* const audio_backend_device;

// The silent backend's record of calls, a ring of the latest AUDIO_NULL_CALL_MAX.
enum AUDIO_NULL_CALL_KIND : int32_t {
    AUDIO_NULL_CALL_PLAY = 0,
    AUDIO_NULL_CALL_STOP = 1,
    AUDIO_NULL_CALL_VOLUME = 2,
    AUDIO_NULL_CALL_MASTER = 3,  // slot -1, volume the master gain
};

struct AUDIO_NULL_CALL {
    AUDIO_NULL_CALL_KIND kind;
    int32_t slot;
    float volume;
    bool loop;
};

constexpr int AUDIO_NULL_CALL_MAX = 256;
extern AUDIO_NULL_CALL audio_null_calls[AUDIO_NULL_CALL_MAX];
extern uint32_t audio_null_call_count;

// ---- The mixer (portable): every voice as interleaved stereo float at the device rate, either
// converted once at load or, for 16-bit sounds already at the device rate, read from the file's own
// samples while mixing (the same floats, at a quarter of the memory for mono).
// The SDL callback pulls the mix through AudioMixerRender while it holds the device lock; every
// other call is made with that lock held too.
constexpr int AUDIO_MIX_CHANNELS = 2;

// Hands out a streamed voice's 16-bit frames from `first` on: at most *count of them (fewer where its
// piece in memory ends), *count set to how many; nullptr with *count 0 when they cannot be had.
typedef const uint8_t* (*MIX_PCM16_FETCH)(int32_t slot, uint32_t first, uint32_t* count);

struct MIX_VOICE {
    const float* frames;   // frameCount stereo frames, owned by the backend that converted them
    const uint8_t* pcm16;  // or frameCount frames of little-endian 16-bit samples, the sound table's own
    MIX_PCM16_FETCH fetch;  // or 16-bit frames read from the file as the voice plays
    uint16_t pcmChannels;  // 1 or 2: the channels of each pcm16 frame
    uint32_t frameCount;
    uint32_t position;
    bool playing;
    bool loop;
    float volume;
};

extern MIX_VOICE mix_voices[SOUND_VOICE_COUNT];
extern int32_t audio_mix_rate;  // frames per second of the open device; 0 when silent

// The output stage after the voices are summed: the master gain, glided across one pull so a change
// does not click, then a soft limiter. Below the knee the limiter passes the mix untouched; above it
// the gain follows the peak at once and recovers over the release, and the peak itself is bent under
// the ceiling, so the output never reaches full scale.
constexpr float AUDIO_LIMITER_KNEE = 0.75f;
constexpr float AUDIO_LIMITER_CEILING = 0.98f;
constexpr float AUDIO_LIMITER_RELEASE_SECONDS = 0.12f;

struct MIX_OUTPUT {
    float masterGain;     // the gain reached at the end of the last pull
    float masterTarget;   // the gain asked for
    float envelope;       // the limiter's peak follower
    float releaseFactor;  // per frame, from the device rate
};

extern MIX_OUTPUT mix_output;

void MixOutputReset(int32_t rate);  // master 1, limiter at rest
void MixMasterSet(float gain);
float MixLimiterCurve(float peak);  // the limited peak for a peak above the knee

void MixVoiceAttach(int32_t slot, const float* frames, uint32_t frameCount);
// A mono or stereo 16-bit sound at the device rate, mixed from its stored samples.
void MixVoiceAttachPcm16(int32_t slot, const uint8_t* samples, uint16_t channels, uint32_t frameCount);
// The same from a file read while playing; frames that cannot be read play as silence.
void MixVoiceAttachStream(int32_t slot, MIX_PCM16_FETCH fetch, uint16_t channels, uint32_t frameCount);
void MixVoicePlay(int32_t slot, float volume, bool loop);
void MixVoiceStop(int32_t slot);
void MixVoiceSetVolume(int32_t slot, float volume);
void MixVoiceDetach(int32_t slot);
void AudioMixerRender(float* out, int32_t frameCount);

