// Sound: the WAV reader on built files, the sound table's ids and slots, and what the voices play.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio.h"
#ifndef _WIN32
#include "audio/sdl/audioSdl.h"
#endif
#include "platform/platform.h"
#include "tests/testSupport.h"

namespace {

typedef std::vector<uint8_t> Bytes;

void PutU16(Bytes& b, uint32_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

void PutU32(Bytes& b, uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// One chunk with its pad byte when the body is odd; `declared` overrides the size field.
Bytes Chunk(const char* id, const Bytes& body, int64_t declared = -1) {
    Bytes b(id, id + 4);
    PutU32(b, declared >= 0 ? (uint32_t)declared : (uint32_t)body.size());
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
    return b;
}

Bytes Riff(const std::vector<Bytes>& chunks, const char* form = "WAVE") {
    Bytes inner(form, form + 4);
    for (const Bytes& c : chunks) inner.insert(inner.end(), c.begin(), c.end());
    Bytes b = {'R', 'I', 'F', 'F'};
    PutU32(b, (uint32_t)inner.size());
    b.insert(b.end(), inner.begin(), inner.end());
    return b;
}

struct FMT {
    uint16_t tag;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    int size = 16;           // 16, 18 or 40 bytes of record
    int blockAlign = -1;     // -1: channels * bits / 8
    uint16_t extraSize = 0;  // written when size >= 18
    uint16_t subFormat = 1;  // the extensible record's sub-format tag
};

Bytes FmtBody(const FMT& f) {
    Bytes b;
    uint16_t align = f.blockAlign >= 0 ? (uint16_t)f.blockAlign : (uint16_t)(f.channels * (f.bits / 8));
    PutU16(b, f.tag);
    PutU16(b, f.channels);
    PutU32(b, f.rate);
    PutU32(b, f.rate * align);
    PutU16(b, align);
    PutU16(b, f.bits);
    if (f.size >= 18) PutU16(b, f.extraSize);
    if (f.size >= 40) {
        PutU16(b, f.bits);  // valid bits
        PutU32(b, 3);       // channel mask
        PutU16(b, f.subFormat);
        const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        b.insert(b.end(), tail, tail + 14);
    }
    b.resize((size_t)f.size, 0);
    return b;
}

Bytes Wav(const FMT& f, const Bytes& data) { return Riff({Chunk("fmt ", FmtBody(f)), Chunk("data", data)}); }

Bytes Zeros(size_t n) { return Bytes(n, 0); }

// 16-bit mono samples as bytes.
Bytes Pcm16(const std::vector<int16_t>& values) {
    Bytes b;
    for (int16_t v : values) PutU16(b, (uint16_t)v);
    return b;
}

const FMT pcm16stereo = {1, 2, 44100, 16};

struct WAV_CASE {
    const char* name;
    Bytes file;
    const char* refusal;  // nullptr: accepted
    uint32_t channels, rate, bits, frames;
};

std::vector<WAV_CASE> WavCases() {
    Bytes cutData = Riff({Chunk("fmt ", FmtBody(pcm16stereo)), Chunk("data", Zeros(10), 1000)});
    Bytes longList = Riff({Chunk("LIST", Zeros(8), 5000), Chunk("fmt ", FmtBody(pcm16stereo)), Chunk("data", Zeros(8))});
    Bytes longFmt = Riff({Chunk("fmt ", FmtBody(pcm16stereo), 400), Chunk("data", Zeros(8))});
    // A RIFF size that stops right after the data chunk's header (a writer that never fixed it up).
    Bytes shortRiff = Wav(pcm16stereo, Zeros(12));
    shortRiff[4] = (uint8_t)(shortRiff.size() - 8 - 12);
    FMT extFloat = {0xFFFE, 2, 48000, 32, 40, -1, 22, 3};
    FMT extPcm = {0xFFFE, 2, 48000, 16, 40, -1, 22, 1};
    FMT extAdpcm = {0xFFFE, 2, 48000, 16, 40, -1, 22, 2};
    FMT extShort = {0xFFFE, 2, 48000, 16, 18, -1, 0, 1};
    return {
        {"8-bit mono", Wav({1, 1, 22050, 8}, Zeros(10)), nullptr, 1, 22050, 8, 10},
        {"16-bit stereo", Wav(pcm16stereo, Zeros(16)), nullptr, 2, 44100, 16, 4},
        {"24-bit mono", Wav({1, 1, 48000, 24}, Zeros(9)), nullptr, 1, 48000, 24, 3},
        {"32-bit PCM stereo", Wav({1, 2, 48000, 32}, Zeros(16)), nullptr, 2, 48000, 32, 2},
        {"32-bit float mono", Wav({3, 1, 8000, 32}, Zeros(12)), nullptr, 1, 8000, 32, 3},
        {"18-byte record", Wav({1, 2, 44100, 16, 18}, Zeros(8)), nullptr, 2, 44100, 16, 2},
        {"18-byte record with a stray extra size", Wav({1, 1, 44100, 16, 18, -1, 22}, Zeros(8)), nullptr, 1, 44100,
         16, 4},
        {"40-byte extensible PCM", Wav(extPcm, Zeros(8)), nullptr, 2, 48000, 16, 2},
        {"40-byte extensible float", Wav(extFloat, Zeros(16)), nullptr, 2, 48000, 32, 2},
        {"LIST chunk before fmt", Riff({Chunk("LIST", Zeros(6)), Chunk("fmt ", FmtBody(pcm16stereo)), Chunk("data", Zeros(8))}),
         nullptr, 2, 44100, 16, 2},
        {"odd-sized chunk and its pad byte", Riff({Chunk("fmt ", FmtBody(pcm16stereo)), Chunk("junk", Zeros(3)), Chunk("data", Zeros(8))}),
         nullptr, 2, 44100, 16, 2},
        {"data not a whole number of frames", Wav(pcm16stereo, Zeros(10)), nullptr, 2, 44100, 16, 2},
        {"data chunk longer than the file", cutData, nullptr, 2, 44100, 16, 2},
        {"RIFF size short of the data", shortRiff, nullptr, 2, 44100, 16, 3},
        {"any rate", Wav({1, 1, 7, 16}, Zeros(2)), nullptr, 1, 7, 16, 1},
        {"empty data", Wav(pcm16stereo, Bytes()), nullptr, 2, 44100, 16, 0},
        {"three channels", Wav({1, 3, 44100, 16}, Zeros(12)), nullptr, 3, 44100, 16, 2},
        {"eight channels of 24 bits", Wav({1, 8, 48000, 24}, Zeros(48)), nullptr, 8, 48000, 24, 2},

        {"empty file", Bytes(), "not a RIFF file", 0, 0, 0, 0},
        {"not RIFF", Bytes({'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}), "not a RIFF file", 0, 0, 0, 0},
        {"not WAVE", Riff({Chunk("fmt ", FmtBody(pcm16stereo))}, "AVI "), "not \"WAVE\"", 0, 0, 0, 0},
        {"fmt shorter than 16", Riff({Chunk("fmt ", Zeros(14)), Chunk("data", Zeros(8))}), "shorter than 16", 0, 0, 0,
         0},
        {"no fmt", Riff({Chunk("data", Zeros(8))}), "no \"fmt \" chunk", 0, 0, 0, 0},
        {"no data", Riff({Chunk("fmt ", FmtBody(pcm16stereo))}), "no \"data\" chunk", 0, 0, 0, 0},
        {"block alignment 0", Wav({1, 2, 44100, 16, 16, 0}, Zeros(8)), "block alignment is 0", 0, 0, 0, 0},
        {"channel count 0", Wav({1, 0, 44100, 16, 16, 4}, Zeros(8)), "channel count is 0", 0, 0, 0, 0},
        {"sample rate 0", Wav({1, 2, 0, 16}, Zeros(8)), "sample rate is 0", 0, 0, 0, 0},
        {"compressed tag", Wav({2, 2, 44100, 4, 16, 2048}, Zeros(8)), "compressed format tag 2", 0, 0, 0, 0},
        {"extensible compressed", Wav(extAdpcm, Zeros(8)), "compressed format tag 2", 0, 0, 0, 0},
        {"extensible too short", Wav(extShort, Zeros(8)), "extensible format record is too short", 0, 0, 0, 0},
        {"12-bit PCM", Wav({1, 1, 44100, 12, 16, 2}, Zeros(8)), "12 bits", 0, 0, 0, 0},
        {"64-bit float", Wav({3, 1, 44100, 64}, Zeros(8)), "64 bits", 0, 0, 0, 0},
        {"block alignment too small", Wav({1, 2, 44100, 16, 16, 2}, Zeros(8)), "does not fit", 0, 0, 0, 0},
        {"chunk before fmt past the file", longList, "chunk \"LIST\" of 5000 bytes runs past", 0, 0, 0, 0},
        {"fmt past the file", longFmt, "chunk \"fmt \" of 400 bytes runs past", 0, 0, 0, 0},
    };
}

TEST(WavReader, ReadsOrRefusesEachBuiltFile) {
    for (const WAV_CASE& c : WavCases()) {
        SCOPED_TRACE(c.name);
        WAV_INFO info;
        bool ok = WavParse(c.file.data(), c.file.size(), &info);
        if (c.refusal) {
            EXPECT_FALSE(ok);
            EXPECT_NE(std::strstr(info.error, c.refusal), nullptr) << "reason given: " << info.error;
            continue;
        }
        ASSERT_TRUE(ok) << info.error;
        EXPECT_EQ(info.format.channels, c.channels);
        EXPECT_EQ(info.format.samplesPerSec, c.rate);
        EXPECT_EQ(info.format.bitsPerSample, c.bits);
        EXPECT_EQ(info.frameCount, c.frames);
        EXPECT_LE(info.dataOffset + info.byteCount, c.file.size());
        EXPECT_GE(info.byteCount, info.frameCount * info.format.blockAlign);
    }
}

// A sound played while its file is read is described from the file's head: up to its first sample the
// head says what the whole file says; a head that stops inside the chunks before the samples is refused.
TEST(WavReader, AHeadUpToTheFirstSampleReadsAsTheWholeFile) {
    for (const WAV_CASE& c : WavCases()) {
        SCOPED_TRACE(c.name);
        WAV_INFO whole, head;
        if (!WavParse(c.file.data(), c.file.size(), &whole)) {
            EXPECT_FALSE(WavParseHead(c.file.data(), c.file.size(), c.file.size(), &head));
            EXPECT_STREQ(head.error, whole.error);
            continue;
        }
        ASSERT_TRUE(WavParseHead(c.file.data(), whole.dataOffset, c.file.size(), &head)) << head.error;
        EXPECT_EQ(std::memcmp(&head.format, &whole.format, sizeof head.format), 0);
        EXPECT_EQ(head.dataOffset, whole.dataOffset);
        EXPECT_EQ(head.byteCount, whole.byteCount);
        EXPECT_EQ(head.frameCount, whole.frameCount);
        // Cut inside the data chunk's header, or inside the format record.
        for (uint64_t cut : {whole.dataOffset - 1, (uint64_t)20}) {
            EXPECT_FALSE(WavParseHead(c.file.data(), cut, c.file.size(), &head)) << cut;
            EXPECT_NE(std::strstr(head.error, "no sample data within the first"), nullptr) << head.error;
        }
    }
}

TEST(WavReader, FormatRecordTakesTheExtraSizeOnlyFromAnEighteenByteRecord) {
    WAV_INFO info;
    Bytes plain = Wav({1, 1, 44100, 16, 16}, Zeros(4));
    ASSERT_TRUE(WavParse(plain.data(), plain.size(), &info));
    EXPECT_EQ(info.format.extraSize, 0);
    EXPECT_EQ(info.format.sampleType, WAV_SAMPLE_INT);

    Bytes ext = Wav({0xFFFE, 2, 48000, 32, 40, -1, 22, 3}, Zeros(8));
    ASSERT_TRUE(WavParse(ext.data(), ext.size(), &info));
    EXPECT_EQ(info.format.extraSize, 22);
    EXPECT_EQ(info.format.formatTag, 0xFFFE);
    EXPECT_EQ(info.format.sampleType, WAV_SAMPLE_FLOAT);
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TEST(WavReader, LoadFileHandsBackExactlyTheSampleBytes) {
    ScratchFolder scratch("velmora_audio");
    ASSERT_FALSE(scratch.path.empty());
    const std::string dir = scratch.path;
    Bytes data = Pcm16({1, -2, 300, -400, 5});
    WriteFile(dir + "/a.wav", Riff({Chunk("LIST", Zeros(3)), Chunk("fmt ", FmtBody({1, 1, 8000, 16})), Chunk("data", data)}));
    WAV_INFO info;
    uint8_t* samples = nullptr;
    ASSERT_TRUE(WavLoadFile((dir + "/a.wav").c_str(), &info, &samples)) << info.error;
    ASSERT_EQ(info.byteCount, data.size());
    EXPECT_EQ(std::memcmp(samples, data.data(), data.size()), 0);
    std::free(samples);

    EXPECT_FALSE(WavLoadFile((dir + "/missing.wav").c_str(), &info, &samples));
    EXPECT_STREQ(info.error, "cannot open the file");
    EXPECT_EQ(samples, nullptr);
}

// Whether the reader refuses the file with exactly this error, handing back no samples.
bool WavFileRefused(const std::string& path, const char* error) {
    WAV_INFO info;
    uint8_t* samples = nullptr;
    const bool ok = WavLoadFile(path.c_str(), &info, &samples);
    const bool refused = !ok && !samples && std::strcmp(info.error, error) == 0;
    std::free(samples);
    return refused;
}

// What stands where a WAV should be and is no sound file is refused at once with its reason, in a child
// under an alarm so that a blocking open fails the test instead of hanging it: nothing is sized from a
// folder's or a sparse file's length. Windows has no fork, nor pipes or device links in a folder: there
// the device NUL stands in for them, in the test itself.
TEST(WavReader, LoadFileRefusesFoldersPipesDevicesAndHugeFilesWithoutWaiting) {
    ScratchFolder scratch("velmora_audio");
    ASSERT_FALSE(scratch.path.empty());
    const std::string dir = scratch.path;
    ASSERT_EQ(mkdir((dir + "/folder.wav").c_str(), 0700), 0);
#ifndef _WIN32
    ASSERT_EQ(mkfifo((dir + "/pipe.wav").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir + "/zero.wav").c_str()), 0);
#endif
    FILE* f = std::fopen((dir + "/huge.wav").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // A sparse 40 GB file that starts like a real sound.
    Bytes start = Wav({1, 2, 44100, 16}, Zeros(4));
    std::fwrite(start.data(), 1, start.size(), f);
    ASSERT_EQ(ftruncate(fileno(f), 40ll << 30), 0);
    std::fclose(f);
    struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"folder.wav", "not a regular file"},
#ifdef _WIN32
        {"NUL", "not a regular file"},
#else
        {"pipe.wav", "not a regular file"},
        {"zero.wav", "not a regular file"},
#endif
        {"huge.wav", "larger than 256 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
#ifdef _WIN32
        EXPECT_TRUE(WavFileRefused(dir + "/" + c.file, c.error)) << "not refused with: " << c.error;
#else
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(5);
            _exit(WavFileRefused(dir + "/" + c.file, c.error) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "blocked or crashed (signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                       << ")";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "not refused with: " << c.error;
#endif
    }
}

// The signal of sound k at frame i: distinct per sound, never zero, so each frame can be told apart.
int16_t Signal(int32_t k, uint32_t i) { return (int16_t)(100 + (i * 7 + (uint32_t)k * 1000) % 20000); }

constexpr uint32_t EFFECT_FRAMES = 2000;
// The device's own rate, so the test sounds reach the mix unresampled and can be compared exactly.
constexpr uint32_t DEVICE_RATE = 44100;
constexpr uint32_t MUSIC_FRAMES = 3000;

// A rom/ tree of the twelve sounds, 16-bit mono at the device rate; `broken` names sounds written as garbage.
void WriteRomTree(const std::string& root, const std::vector<int32_t>& broken = {}) {
    std::error_code error;
    for (const char* folder : {"/rom/SE", "/rom/BGM"}) {
        std::filesystem::create_directories(root + folder, error);
        ASSERT_FALSE(error) << root + folder << ": " << error.message();
    }
    for (int32_t k = 0; k < SOUND_ID_MAX; ++k) {
        std::string path = root + "/rom/" + sound_names[k] + ".wav";
        bool isBroken = false;
        for (int32_t b : broken) isBroken |= b == k;
        if (isBroken) {
            WriteFile(path, Bytes({'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'}));
            continue;
        }
        std::vector<int16_t> values(k == SOUND_ID_BGM0 ? MUSIC_FRAMES : EFFECT_FRAMES);
        for (uint32_t i = 0; i < values.size(); ++i) values[i] = Signal(k, i);
        WriteFile(path, Wav({1, 1, DEVICE_RATE, 16}, Pcm16(values)));
    }
}

// Brings the sound table up inside a temporary working directory and takes it down again.
class SoundTable : public ::testing::Test {
protected:
    ScratchFolder scratch{"velmora_audio"};
    std::string root;

    void Start(bool headless, const std::vector<int32_t>& broken = {}) {
        ASSERT_FALSE(scratch.path.empty());
        root = scratch.path;
        WriteRomTree(root, broken);
        ASSERT_EQ(chdir(root.c_str()), 0);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (root + "/mix.raw").c_str(), 1);
        run_options.headless = headless;
        AudioInit();
        SoundTableInit();
    }

    void TearDown() override {
        AudioShutdown();
        run_options.headless = false;
        ASSERT_EQ(chdir(VELMORA_SOURCE_DIR), 0);
    }
};

TEST_F(SoundTable, FailedLoadKeepsTheIdAndLaterSoundsTakeTheNextFreeSlot) {
    Start(true, {SOUND_ID_VANISH, SOUND_ID_CMAX});
    ASSERT_EQ(sound_count, SOUND_ID_MAX);
    const int32_t slots[SOUND_ID_MAX] = {0, 1, 2, -1, 3, 4, 5, 6, -1, 7, 8, 9};
    for (int32_t k = 0; k < SOUND_ID_MAX; ++k) {
        EXPECT_EQ(sound_ids[k], k);
        EXPECT_EQ(sound_voice_slot[k], slots[k]) << sound_names[k];
    }
    uint32_t before = audio_null_call_count;
    SoundPlay(SOUND_ID_VANISH, 1.0f, false);
    SoundStop(SOUND_ID_CMAX);
    EXPECT_EQ(audio_null_call_count, before) << "a sound that did not load has no voice to play";
    SoundPlay(SOUND_ID_CONNECT, 0.75f, false);
    ASSERT_EQ(audio_null_call_count, before + 1);
    const AUDIO_NULL_CALL& call = audio_null_calls[before % AUDIO_NULL_CALL_MAX];
    EXPECT_EQ(call.kind, AUDIO_NULL_CALL_PLAY);
    EXPECT_EQ(call.slot, 3);
    EXPECT_FLOAT_EQ(call.volume, 0.75f);
}

// A small file can ask for a huge mix: a rate far from any device's, or a length that would take
// hundreds of MiB once converted. Each is refused before anything is converted, and the table goes on.
TEST_F(SoundTable, RatesOutOfRangeAndSoundsTooLongToMixAreRefused) {
    struct MIX_CASE {
        const char* name;
        uint32_t rate;
        uint16_t bits;
        uint32_t frames;
        bool loads;
    } cases[] = {
        {"1 Hz, as a 10 KB file asking for gigabytes", 1, 16, 5000, false},
        {"two thousand million Hz", 2000000000u, 16, 5000, false},
        {"just under 8 kHz", 7999, 16, 100, false},
        {"8 kHz", 8000, 16, 100, true},
        {"192 kHz", 192000, 16, 100, true},
        {"just over 192 kHz", 192001, 16, 100, false},
        // 160 MiB of stereo float at 44.1 kHz holds 20 971 520 frames: 3 804 353 frames at 8 kHz.
        {"8 kHz a little under the cap", 8000, 8, 3700000, true},
        {"8 kHz a little over the cap", 8000, 8, 3900000, false},
    };
    ASSERT_FALSE(scratch.path.empty());
    root = scratch.path;
    for (const MIX_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRomTree(root);
        WriteFile(root + "/rom/SE/start.wav", Wav({1, 1, c.rate, c.bits}, Zeros((size_t)c.frames * (c.bits / 8))));
        ASSERT_EQ(chdir(root.c_str()), 0);
        run_options.headless = true;
        AudioInit();
        SoundTableInit();
        EXPECT_EQ(sound_voice_slot[SOUND_ID_START] >= 0, c.loads);
        EXPECT_EQ(sound_count, SOUND_ID_MAX);
        EXPECT_EQ(sound_voice_slot[SOUND_ID_BGM0], c.loads ? SOUND_ID_BGM0 : SOUND_ID_BGM0 - 1);
        AudioShutdown();
    }
}

TEST_F(SoundTable, OutOfRangeIdsDoNothing) {
    Start(true);
    EXPECT_STREQ(audio_backend->name, "null");
    uint32_t before = audio_null_call_count;
    for (int32_t id : {-1, static_cast<int32_t>(SOUND_ID_MAX), SOUND_ID_MAX + 50, -1000}) {
        SoundPlay(id, 1.0f, true);
        SoundStop(id);
        SoundSetVolume(id, 0.4f);
    }
    EXPECT_EQ(audio_null_call_count, before);
    SoundPlay(SOUND_ID_BGM0, 1.0f, true);
    SoundSetVolume(SOUND_ID_BGM0, 0.4f);
    SoundStop(SOUND_ID_BGM0);
    ASSERT_EQ(audio_null_call_count, before + 3);
    EXPECT_EQ(audio_null_calls[(before + 0) % AUDIO_NULL_CALL_MAX].kind, AUDIO_NULL_CALL_PLAY);
    EXPECT_TRUE(audio_null_calls[(before + 0) % AUDIO_NULL_CALL_MAX].loop);
    EXPECT_EQ(audio_null_calls[(before + 1) % AUDIO_NULL_CALL_MAX].kind, AUDIO_NULL_CALL_VOLUME);
    EXPECT_EQ(audio_null_calls[(before + 2) % AUDIO_NULL_CALL_MAX].kind, AUDIO_NULL_CALL_STOP);
}

// The voices on the real SDL device (disk driver), with the device held so the test pulls the mix.
class SoundVoices : public SoundTable {
protected:
    std::vector<float> mix;

    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "the mix is pulled from SDL's disk driver; XAudio2 mixes its voices itself";
#else
        Start(false);
        if (audio_backend != &audio_backend_sdl) GTEST_SKIP() << "SDL's disk audio driver could not be opened";
        ASSERT_EQ(audio_mix_rate, (int32_t)DEVICE_RATE);
        AudioSdlDevicePause(true);
#endif
    }

    void Pull(uint32_t frames) {
        mix.assign((size_t)frames * AUDIO_MIX_CHANNELS, -9.0f);
        AudioMixerRender(mix.data(), (int32_t)frames);
    }

    // Frames [from, to) of the last pull hold `volume` times sound k from its frame `start` on.
    void ExpectSignal(int32_t k, float volume, uint32_t from, uint32_t to, uint32_t start, uint32_t length) {
        for (uint32_t i = from; i < to; ++i) {
            float want = volume * Signal(k, (start + i - from) % length) / 32768.0f;
            for (int c = 0; c < AUDIO_MIX_CHANNELS; ++c) {
                ASSERT_NEAR(mix[i * AUDIO_MIX_CHANNELS + c], want, 1e-4f) << "frame " << i << " channel " << c;
            }
        }
    }

    void ExpectSilence(uint32_t from, uint32_t to) {
        for (uint32_t i = from * AUDIO_MIX_CHANNELS; i < to * AUDIO_MIX_CHANNELS; ++i)
            ASSERT_EQ(mix[i], 0.0f) << "sample " << i;
    }
};

TEST_F(SoundVoices, TwoPlaysInOneFrameGiveOnePlaybackFromTheStart) {
    SoundPlay(SOUND_ID_START, 1.0f, false);
    Pull(500);
    ExpectSignal(SOUND_ID_START, 1.0f, 0, 500, 0, EFFECT_FRAMES);
    SoundPlay(SOUND_ID_START, 1.0f, false);
    SoundPlay(SOUND_ID_START, 0.5f, false);
    Pull(EFFECT_FRAMES + 300);
    ExpectSignal(SOUND_ID_START, 0.5f, 0, EFFECT_FRAMES, 0, EFFECT_FRAMES);
    ExpectSilence(EFFECT_FRAMES, EFFECT_FRAMES + 300);
}

TEST_F(SoundVoices, MusicLoopsAtTheVolumeSetRightAfterItsPlayUntilStopped) {
    SoundPlay(SOUND_ID_BGM0, 1.0f, true);
    SoundSetVolume(SOUND_ID_BGM0, 0.4f);
    Pull(MUSIC_FRAMES * 2 + 700);
    ExpectSignal(SOUND_ID_BGM0, 0.4f, 0, MUSIC_FRAMES * 2 + 700, 0, MUSIC_FRAMES);
    SoundSetVolume(SOUND_ID_BGM0, 0.2f);
    Pull(100);
    ExpectSignal(SOUND_ID_BGM0, 0.2f, 0, 100, 700, MUSIC_FRAMES);
    SoundStop(SOUND_ID_BGM0);
    Pull(MUSIC_FRAMES);
    ExpectSilence(0, MUSIC_FRAMES);
    // Playing again starts the music over from its first frame.
    SoundPlay(SOUND_ID_BGM0, 1.0f, true);
    Pull(50);
    ExpectSignal(SOUND_ID_BGM0, 1.0f, 0, 50, 0, MUSIC_FRAMES);
}

TEST_F(SoundVoices, DifferentSoundsMixAndBadIdsAreSilent) {
    for (int32_t id : {-1, 12}) {
        SoundPlay(id, 1.0f, true);
        SoundSetVolume(id, 1.0f);
    }
    Pull(100);
    ExpectSilence(0, 100);
    SoundPlay(SOUND_ID_DOSUN, 0.5f, false);
    SoundPlay(SOUND_ID_CLASH, 0.25f, false);
    Pull(10);
    for (uint32_t i = 0; i < 10; ++i) {
        float want = (0.5f * Signal(SOUND_ID_DOSUN, i) + 0.25f * Signal(SOUND_ID_CLASH, i)) / 32768.0f;
        EXPECT_NEAR(mix[i * 2], want, 1e-4f);
    }
}

// The same ramp in each accepted sample format converts to the same float frames on the device.
TEST_F(SoundVoices, EverySampleFormatConvertsToTheSameMix) {
    const uint32_t n = 64;
    struct FORMAT_CASE {
        const char* name;
        FMT fmt;
    } cases[] = {
        {"8-bit", {1, 1, DEVICE_RATE, 8}},
        {"16-bit stereo", {1, 2, DEVICE_RATE, 16}},
        {"24-bit", {1, 1, DEVICE_RATE, 24}},
        {"32-bit", {1, 1, DEVICE_RATE, 32}},
        {"float", {3, 1, DEVICE_RATE, 32}},
        {"extensible float stereo", {0xFFFE, 2, DEVICE_RATE, 32, 40, -1, 22, 3}},
    };
    for (const FORMAT_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Values on the 8-bit grid, so every format holds them exactly: (i - 32) / 64.
        Bytes data;
        for (uint32_t i = 0; i < n; ++i) {
            float v = ((float)i - 32.0f) / 64.0f;
            for (int ch = 0; ch < c.fmt.channels; ++ch) {
                if (c.fmt.tag == 3 || (c.fmt.tag == 0xFFFE && c.fmt.subFormat == 3)) {
                    uint32_t u;
                    std::memcpy(&u, &v, 4);
                    PutU32(data, u);
                } else if (c.fmt.bits == 8) {
                    data.push_back((uint8_t)(128 + (int)(v * 128)));
                } else {
                    int32_t s = (int32_t)(v * 2147483648.0);
                    for (int byte = 4 - c.fmt.bits / 8; byte < 4; ++byte) data.push_back((uint8_t)(s >> (8 * byte)));
                }
            }
        }
        std::string path = root + "/format.wav";
        WriteFile(path, Wav(c.fmt, data));
        int32_t slot = SoundLoadWav(path.c_str());
        ASSERT_GE(slot, SOUND_ID_MAX);
        ASSERT_EQ(mix_voices[slot].frameCount, n);
        // Heard through the mixer, whether the voice was converted at load or is read as stored.
        audio_backend->voicePlay(slot, 1.0f, false);
        Pull(n + 1);
        for (uint32_t i = 0; i < n; ++i) {
            float want = ((float)i - 32.0f) / 64.0f;
            EXPECT_NEAR(mix[i * 2 + 0], want, 1e-5f) << "frame " << i;
            EXPECT_NEAR(mix[i * 2 + 1], want, 1e-5f) << "frame " << i;
        }
        ExpectSilence(n, n + 1);
        audio_backend->voiceDestroy(slot);
        std::free(sound_voices[slot].samples);
        std::memset(&sound_voices[slot], 0, sizeof sound_voices[slot]);
    }
}

// A 16-bit sound at the device's rate is not copied: the mixer reads the table's own samples and
// gives exactly the floats a conversion would (v / 32768), mono on both sides, stereo side by side.
TEST_F(SoundVoices, SixteenBitSoundsAtTheDeviceRateMixFromTheirStoredSamples) {
    const std::vector<int16_t> values = {-32768, -12345, -1, 0, 1, 777, 32767, 20000};
    for (uint16_t channels : {1, 2}) {
        SCOPED_TRACE(channels);
        std::string path = root + "/stored.wav";
        WriteFile(path, Wav({1, channels, DEVICE_RATE, 16}, Pcm16(values)));
        int32_t slot = SoundLoadWav(path.c_str());
        ASSERT_GE(slot, SOUND_ID_MAX);
        const uint32_t frames = (uint32_t)values.size() / channels;
        EXPECT_EQ(mix_voices[slot].frames, nullptr) << "a converted copy was made";
        EXPECT_EQ(mix_voices[slot].pcm16, sound_voices[slot].samples);
        ASSERT_EQ(mix_voices[slot].frameCount, frames);
        audio_backend->voicePlay(slot, 0.5f, false);
        Pull(frames);
        for (uint32_t i = 0; i < frames; ++i) {
            for (int c = 0; c < AUDIO_MIX_CHANNELS; ++c) {
                const int16_t v = values[i * channels + (channels == 2 ? c : 0)];
                EXPECT_EQ(mix[i * 2 + c], (float)v / 32768.0f * 0.5f) << "frame " << i << " channel " << c;
            }
        }
        audio_backend->voiceDestroy(slot);
        std::free(sound_voices[slot].samples);
        std::memset(&sound_voices[slot], 0, sizeof sound_voices[slot]);
    }
}

#ifndef _WIN32
// A long 16-bit sound is played from its file as it is read: nothing of it is held in the table or
// the mixer, it sounds as the stored sound would across the pieces read and the loop, a file cut
// short while playing goes silent where its samples end, and a long sound in another format is
// still converted whole.
TEST_F(SoundVoices, ALongSoundPlaysFromItsFileAsItIsRead) {
    for (uint16_t channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const uint32_t frames = (uint32_t)(SDL_STREAM_BYTES_MIN / (2u * channels)) + 4321;
        std::vector<int16_t> values((size_t)frames * channels);
        for (size_t i = 0; i < values.size(); ++i) values[i] = (int16_t)(((i * 7919u) % 40001u) - 20000);
        const std::string path = root + "/long.wav";
        const Bytes file = Wav({1, channels, DEVICE_RATE, 16}, Pcm16(values));
        WriteFile(path, file);
        const int32_t slot = SoundLoadWav(path.c_str());
        ASSERT_GE(slot, SOUND_ID_MAX);
        EXPECT_EQ(sound_voices[slot].samples, nullptr);
        EXPECT_EQ(mix_voices[slot].frames, nullptr);
        EXPECT_EQ(mix_voices[slot].pcm16, nullptr);
        ASSERT_EQ(mix_voices[slot].frameCount, frames);
        auto expect = [&](uint32_t at, uint32_t frame, bool silent) {
            for (int c = 0; c < AUDIO_MIX_CHANNELS; ++c) {
                const float want = silent ? 0.0f : (float)values[(size_t)frame * channels + (channels == 2 ? c : 0)] / 32768.0f * 0.5f;
                ASSERT_EQ(mix[(size_t)at * 2 + c], want) << "frame " << frame << " channel " << c;
            }
        };
        // Pulled in pieces that straddle what is read at a time and the loop's end.
        audio_backend->voicePlay(slot, 0.5f, true);
        uint64_t played = 0;
        const uint32_t pull = 4099;
        while (played < (uint64_t)frames + 3 * pull) {
            Pull(pull);
            for (uint32_t i = 0; i < pull; ++i) expect(i, (uint32_t)((played + i) % frames), false);
            played += pull;
        }
        // Cut short while playing: the frames past the cut are silent, and the loop comes round again.
        audio_backend->voicePlay(slot, 0.5f, true);
        const uint32_t kept = 70000;
        const size_t headBytes = file.size() - values.size() * 2;
        ASSERT_EQ(truncate(path.c_str(), (off_t)(headBytes + (size_t)kept * 2 * channels)), 0);
        Pull(frames + 10);
        for (uint32_t i = 0; i < frames + 10; ++i) expect(i, i % frames, i >= kept && i < frames);
        audio_backend->voiceDestroy(slot);
        std::memset(&sound_voices[slot], 0, sizeof sound_voices[slot]);
    }
    // The same length in 8 bits is converted at load, as every other format is.
    const std::string path = root + "/long8.wav";
    WriteFile(path, Wav({1, 1, DEVICE_RATE, 8}, Bytes(SDL_STREAM_BYTES_MIN + 10, 0x90)));
    const int32_t slot = SoundLoadWav(path.c_str());
    ASSERT_GE(slot, SOUND_ID_MAX);
    EXPECT_NE(mix_voices[slot].frames, nullptr);
    audio_backend->voiceDestroy(slot);
    std::free(sound_voices[slot].samples);
    std::memset(&sound_voices[slot], 0, sizeof sound_voices[slot]);
}
#endif

// A sound at another rate keeps its whole length, the tail included, once resampled, and only the
// resampled copy is held.
TEST_F(SoundVoices, ResampledSoundKeepsItsTail) {
    const uint32_t n = 1000;
    const uint32_t rates[] = {DEVICE_RATE / 2, 48000};
    for (uint32_t rate : rates) {
        SCOPED_TRACE(rate);
        std::vector<int16_t> values(n, 16384);
        std::string path = root + "/other_rate.wav";
        WriteFile(path, Wav({1, 1, rate, 16}, Pcm16(values)));
        int32_t slot = SoundLoadWav(path.c_str());
        ASSERT_GE(slot, 0);
        uint32_t frames = (uint32_t)(((uint64_t)n * DEVICE_RATE + rate - 1) / rate);
        ASSERT_EQ(mix_voices[slot].frameCount, frames);
        // The voice plays its converted copy; the file's samples are not kept beside it.
        EXPECT_EQ(sound_voices[slot].samples, nullptr);
        for (uint32_t i = frames - 40; i < frames - 4; ++i) ASSERT_NEAR(mix_voices[slot].frames[i * 2], 0.5f, 0.05f) << i;
        audio_backend->voiceDestroy(slot);
        std::free(sound_voices[slot].samples);
        std::memset(&sound_voices[slot], 0, sizeof sound_voices[slot]);
    }
}

// The device itself, not held: a played sound reaches the disk driver's output file.
TEST_F(SoundTable, PlayedSoundReachesTheDeviceOutput) {
#ifdef _WIN32
    GTEST_SKIP() << "SDL's disk driver, which writes what it plays to a file, is a Linux device";
#else
    Start(false);
    if (audio_backend != &audio_backend_sdl) GTEST_SKIP() << "SDL's disk audio driver could not be opened";
    SoundPlay(SOUND_ID_SPIRAL, 0.5f, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    AudioShutdown();

    FILE* f = std::fopen((root + "/mix.raw").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<float> out;
    float buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, sizeof(float), 4096, f)) > 0) out.insert(out.end(), buffer, buffer + got);
    std::fclose(f);

    size_t first = 0;
    while (first < out.size() && out[first] == 0.0f) ++first;
    ASSERT_LT(first, out.size()) << "the output is silent";
    ASSERT_EQ(first % 2, 0u);
    ASSERT_GE(out.size() - first, (size_t)EFFECT_FRAMES * 2);
    for (uint32_t i = 0; i < EFFECT_FRAMES; ++i) {
        float want = 0.5f * Signal(SOUND_ID_SPIRAL, i) / 32768.0f;
        ASSERT_NEAR(out[first + i * 2], want, 1e-4f) << "frame " << i;
        ASSERT_NEAR(out[first + i * 2 + 1], want, 1e-4f) << "frame " << i;
    }
    for (size_t i = first + EFFECT_FRAMES * 2; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "played more than once";
#endif
}

// The whole game, headless: the title's start sound and the game's music reach the trace as the
// table's own lines, the music's play and its lowered volume in the same frame.
TEST(SoundTrace, TitleStartAndGameMusicAreTraced) {
    ScratchFolder scratch("velmora_audio", true);
    ASSERT_FALSE(scratch.path.empty());
    const std::string dir = scratch.path;
    {
        std::ofstream replay(dir + "/start.replay");
        replay << "# the right mouse button starts the game from the title\n40 mouse right down\n42 mouse right up\n";
    }
    ASSERT_EQ(scratch.Run("--headless --frames 200 --replay start.replay --trace trace.txt"), 0);
    std::ifstream file(dir + "/trace.txt");
    std::vector<std::string> sounds;
    for (std::string line; std::getline(file, line);)
        if (line.find(" sound ") != std::string::npos) sounds.push_back(line);
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], "40 sound play SE/start 1 0");
    std::string frame = sounds[1].substr(0, sounds[1].find(' '));
    EXPECT_EQ(sounds[1], frame + " sound play BGM/bgm0 1 1");
    EXPECT_EQ(sounds[2], frame + " sound volume BGM/bgm0 0.4");
}

// Text as a console program writes it to its standard streams: on Windows, lines end in CR LF.
std::string ConsoleText(const std::string& text) {
#ifdef _WIN32
    std::string lines;
    for (char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return lines;
#else
    return text;
#endif
}

// `romcheck wav IN`: the format line on stdout, or exit status 1 and one line on stderr.
TEST(RomcheckWav, DescribesAFileOrRefusesItInOneLine) {
#ifdef _WIN32
    const std::string romcheck = VELMORA_BINARY_DIR "/romcheck.exe";
#else
    const std::string romcheck = VELMORA_BINARY_DIR "/romcheck";
#endif
    if (access(romcheck.c_str(), X_OK) != 0) GTEST_SKIP() << "romcheck is not built at " << romcheck;
    ScratchFolder scratch("velmora_audio");
    ASSERT_FALSE(scratch.path.empty());
    const std::string dir = scratch.path;
    WriteFile(dir + "/good.wav", Wav({1, 2, 22050, 16}, Zeros(20)));
    WriteFile(dir + "/bad.wav", Wav({1, 2, 0, 16}, Zeros(20)));
    WriteFile(dir + "/slow.wav", Wav({1, 1, 1, 16}, Zeros(10000)));
    WriteFile(dir + "/fast.wav", Wav({1, 1, 2000000000u, 16}, Zeros(10000)));
    WriteFile(dir + "/long.wav", Wav({1, 1, 8000, 8}, Zeros(3900000)));
    struct ROMCHECK_CASE {
        const char* file;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {"good.wav", 0, "channels 2 rate 22050 bits 16 frames 5\n", ""},
        {"bad.wav", 1, "", "bad.wav: sample rate is 0\n"},
        {"missing.wav", 1, "", "missing.wav: cannot open the file\n"},
        {"slow.wav", 1, "", "slow.wav: sample rate 1 Hz is outside 8000 ... 192000 Hz\n"},
        {"fast.wav", 1, "", "fast.wav: sample rate 2000000000 Hz is outside 8000 ... 192000 Hz\n"},
        {"long.wav", 1, "", "long.wav: 165 MiB once mixed at 44100 Hz, more than 160 MiB\n"},
    };
    for (const ROMCHECK_CASE& c : cases) {
        SCOPED_TRACE(c.file);
        const int rc = ProgramRunIn(dir, romcheck, std::string("wav ") + c.file + " >out.txt 2>err.txt");
        ASSERT_NE(rc, -1) << "romcheck did not exit";
        EXPECT_EQ(rc, c.status);
        std::ifstream out(dir + "/out.txt"), err(dir + "/err.txt");
        std::stringstream outText, errText;
        outText << out.rdbuf();
        errText << err.rdbuf();
        EXPECT_EQ(outText.str(), ConsoleText(c.out));
        std::string e = errText.str();
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), c.err[0] ? 1 : 0) << e;
        EXPECT_NE(e.find(ConsoleText(c.err)), std::string::npos) << e;
    }
}

// romcheck over a whole rom/ refuses the sounds the game refuses, naming the file.
TEST(RomcheckWav, TheRomCheckRefusesWhatTheGameRefuses) {
#ifdef _WIN32
    const std::string romcheck = VELMORA_BINARY_DIR "/romcheck.exe";
#else
    const std::string romcheck = VELMORA_BINARY_DIR "/romcheck";
#endif
    if (access(romcheck.c_str(), X_OK) != 0) GTEST_SKIP() << "romcheck is not built at " << romcheck;
    const struct {
        uint32_t rate;
        const char* reason;
    } cases[] = {
        {1, "sample rate 1 Hz is outside 8000 ... 192000 Hz"},
        {2000000000u, "sample rate 2000000000 Hz is outside 8000 ... 192000 Hz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        ScratchFolder scratch("velmora_audio");
        ASSERT_FALSE(scratch.path.empty());
        std::error_code error;
        std::filesystem::copy(VELMORA_SOURCE_DIR "/rom", scratch.File("rom"), std::filesystem::copy_options::recursive,
                              error);
        ASSERT_FALSE(error) << error.message();
        WriteFile(scratch.File("rom/SE/start.wav"), Wav({1, 1, c.rate, 16}, Zeros(10000)));
        EXPECT_EQ(ProgramRunIn(scratch.path, romcheck, ">out.txt 2>err.txt"), 1);
        std::ifstream err(scratch.File("err.txt"));
        std::stringstream errText;
        errText << err.rdbuf();
        EXPECT_NE(errText.str().find(ConsoleText(std::string("romcheck: sound rom/SE/start.wav: ") + c.reason + "\n")),
                  std::string::npos)
            << errText.str();
        EXPECT_NE(errText.str().find("1 asset(s) of rom/ do not load"), std::string::npos) << errText.str();
    }
}

// ---- The mixer's output stage, driven with voices of our own frames (no device).
class MixerOutput : public ::testing::Test {
protected:
    static constexpr int32_t RATE = 44100;
    std::vector<float> frames[2];
    std::vector<float> out;

    void SetUp() override { MixOutputReset(RATE); }

    void TearDown() override {
        MixVoiceDetach(0);
        MixVoiceDetach(1);
        MixOutputReset(0);
    }

    // Voice `slot` holds a constant stereo level, or a full-scale square wave when square is set.
    void Voice(int32_t slot, float level, uint32_t count, bool square = false) {
        frames[slot].assign((size_t)count * 2, level);
        if (square)
            for (uint32_t i = 0; i < count; ++i) frames[slot][i * 2] = frames[slot][i * 2 + 1] = (i / 50) % 2 ? -level : level;
        MixVoiceAttach(slot, frames[slot].data(), count);
    }

    void Pull(uint32_t count) {
        out.assign((size_t)count * 2, -9.0f);
        AudioMixerRender(out.data(), (int32_t)count);
    }

    float Peak() const {
        float peak = 0.0f;
        for (float v : out) peak = std::max(peak, std::fabs(v));
        return peak;
    }
};

// Below the knee the limiter is not there; above it the output bends under the ceiling, never
// clips, and louder stays louder.
TEST_F(MixerOutput, LimiterPassesQuietMixesAndBendsLoudOnesUnderTheCeiling) {
    struct LIMIT_CASE {
        float a, b;  // two voices summed
        bool untouched;
    } cases[] = {
        {0.3f, 0.3f, true}, {0.5f, 0.25f, true}, {0.5f, 0.5f, false}, {0.9f, 0.9f, false}, {1.0f, 1.0f, false},
        {4.0f, 3.0f, false},
    };
    float lastPeak = 0.0f;
    for (const LIMIT_CASE& c : cases) {
        SCOPED_TRACE(c.a + c.b);
        MixOutputReset(RATE);
        Voice(0, c.a, 4096, true);
        Voice(1, c.b, 4096, true);
        MixVoicePlay(0, 1.0f, false);
        MixVoicePlay(1, 1.0f, false);
        Pull(4096);
        const float sum = c.a + c.b;
        if (c.untouched) {
            for (float v : out) ASSERT_FLOAT_EQ(std::fabs(v), sum);
        } else {
            EXPECT_LT(Peak(), AUDIO_LIMITER_CEILING + 1e-6f);
            EXPECT_GT(Peak(), AUDIO_LIMITER_KNEE);
            EXPECT_GT(Peak(), lastPeak) << "a louder mix comes out quieter";
            // The gain holds between the peaks: the square wave keeps its shape.
            EXPECT_NEAR(std::fabs(out[2 * 300]), std::fabs(out[2 * 350]), 0.01f);
        }
        lastPeak = Peak();
    }
    EXPECT_NEAR(MixLimiterCurve(AUDIO_LIMITER_KNEE + 1e-4f), AUDIO_LIMITER_KNEE + 1e-4f, 1e-5f) << "a corner at the knee";
    EXPECT_LT(MixLimiterCurve(1.0e6f), AUDIO_LIMITER_CEILING + 1e-6f);
}

TEST_F(MixerOutput, LimiterLetsGoOverItsReleaseAndIgnoresSamplesThatAreNotNumbers) {
    Voice(0, 1.6f, 2000, true);
    MixVoicePlay(0, 1.0f, false);
    Pull(2000);
    ASSERT_LT(Peak(), AUDIO_LIMITER_CEILING + 1e-6f);
    // A quiet sound right after the burst is still held down, and passes untouched a second later.
    Voice(1, 0.5f, (uint32_t)RATE * 2);
    MixVoicePlay(1, 1.0f, false);
    Pull(100);
    EXPECT_LT(out[0], 0.5f);
    Pull((uint32_t)RATE);
    EXPECT_FLOAT_EQ(out[out.size() - 1], 0.5f);

    frames[0].assign(2 * 100, std::nanf(""));
    MixVoiceAttach(0, frames[0].data(), 100);
    MixVoicePlay(0, 1.0f, false);
    MixVoicePlay(1, 1.0f, false);
    Pull(200);
    for (size_t i = 0; i < 200; ++i) ASSERT_EQ(out[i], 0.0f) << "sample " << i;
    EXPECT_FLOAT_EQ(out[2 * 199], 0.5f) << "the limiter went deaf";
}

// The master level scales the whole mix below the game's own volumes, so halving a voice still halves
// it; a change glides across one pull instead of jumping.
TEST_F(MixerOutput, MasterGainScalesTheMixAndGlidesToANewLevel) {
    Voice(0, 0.5f, (uint32_t)RATE * 4);
    MixVoicePlay(0, 0.4f, true);
    MixMasterSet(AudioMasterGain(50, false));
    Pull(1000);
    for (uint32_t i = 1; i < 1000; ++i) ASSERT_LE(out[i * 2], out[i * 2 - 2]) << "the glide is not monotonic";
    EXPECT_FLOAT_EQ(out[0 * 2], 0.2f * (1.0f - 0.75f / 1000.0f));
    EXPECT_FLOAT_EQ(out[999 * 2], 0.2f * 0.25f);
    Pull(100);
    EXPECT_FLOAT_EQ(out[0], 0.05f);
    MixVoiceSetVolume(0, 0.2f);
    Pull(100);
    EXPECT_FLOAT_EQ(out[0], 0.025f) << "the pause halving is not a half under the master level";
    MixMasterSet(AudioMasterGain(50, true));
    Pull(100);
    Pull(100);
    for (float v : out) ASSERT_EQ(v, 0.0f);
}

TEST(MasterLevel, GainFollowsTheSquareOfTheLevelAndMuteIsSilence) {
    struct GAIN_CASE {
        int32_t level;
        bool muted;
        float gain;
    } cases[] = {{100, false, 1.0f}, {50, false, 0.25f}, {10, false, 0.01f}, {0, false, 0.0f},
                 {100, true, 0.0f},  {150, false, 1.0f}, {-20, false, 0.0f}};
    for (const GAIN_CASE& c : cases) EXPECT_FLOAT_EQ(AudioMasterGain(c.level, c.muted), c.gain) << c.level;
}

// The silent backend hears the level as the device would: once per change, clamped, at the start of
// the next device too.
TEST(MasterLevel, EachChangeReachesTheBackendOnceAndOutlivesTheDevice) {
    run_options.headless = true;
    AudioInit();
    AudioMasterSet(100, false);
    const uint32_t before = audio_null_call_count;
    AudioMasterSet(70, false);
    AudioMasterSet(70, false);
    AudioMasterSet(130, true);
    ASSERT_EQ(audio_null_call_count, before + 2);
    EXPECT_EQ(audio_null_calls[before % AUDIO_NULL_CALL_MAX].kind, AUDIO_NULL_CALL_MASTER);
    EXPECT_FLOAT_EQ(audio_null_calls[before % AUDIO_NULL_CALL_MAX].volume, 0.49f);
    EXPECT_FLOAT_EQ(audio_null_calls[(before + 1) % AUDIO_NULL_CALL_MAX].volume, 0.0f);
    EXPECT_EQ(audio_master_level, 100);
    EXPECT_TRUE(audio_master_muted);
    AudioShutdown();
    AudioInit();
    ASSERT_EQ(audio_null_call_count, 1u);
    EXPECT_EQ(audio_null_calls[0].kind, AUDIO_NULL_CALL_MASTER);
    EXPECT_FLOAT_EQ(audio_null_calls[0].volume, 0.0f);
    AudioMasterSet(AUDIO_MASTER_LEVEL_MAX, false);
    AudioShutdown();
    run_options.headless = false;
}

// ---- Sounds of more than two channels, mixed down to stereo.
// A WAV of `channels` channels where channel c holds the constant values[c], with a mask (0: plain PCM).
Bytes ConstantChannels(const std::vector<float>& values, uint32_t mask, uint32_t frames) {
    const uint16_t channels = (uint16_t)values.size();
    FMT f = mask ? FMT{0xFFFE, channels, DEVICE_RATE, 16, 40, -1, 22, 1} : FMT{1, channels, DEVICE_RATE, 16};
    Bytes fmt = FmtBody(f);
    if (mask) {
        fmt[20] = (uint8_t)mask;
        fmt[21] = (uint8_t)(mask >> 8);
        fmt[22] = (uint8_t)(mask >> 16);
        fmt[23] = (uint8_t)(mask >> 24);
    }
    Bytes data;
    for (uint32_t i = 0; i < frames; ++i)
        for (float v : values) PutU16(data, (uint16_t)(int16_t)std::lround(v * 32767.0f));
    return Riff({Chunk("fmt ", fmt), Chunk("data", data)});
}

struct MIXDOWN_CASE {
    const char* name;
    std::vector<float> values;
    uint32_t mask;
    float left, right;
};

std::vector<MIXDOWN_CASE> MixDownCases() {
    const float h = 0.70710678f;
    // 5.1: front pair, centre, low frequency, back pair; the shares into one side sum to 1 + 2h.
    const float s51 = 1.0f / (1.0f + 2.0f * h);
    return {
        {"5.1 front left only", {0.6f, 0, 0, 0, 0, 0}, 0x3F, 0.6f * s51, 0.0f},
        {"5.1 centre only", {0, 0, 0.6f, 0, 0, 0}, 0x3F, 0.6f * h * s51, 0.6f * h * s51},
        {"5.1 low frequency is left out", {0, 0, 0, 0.9f, 0, 0}, 0x3F, 0.0f, 0.0f},
        {"5.1 back right", {0, 0, 0, 0, 0, -0.5f}, 0x3F, 0.0f, -0.5f * h * s51},
        {"5.1 full scale everywhere stays within full scale", {1, 1, 1, 1, 1, 1}, 0x3F, 1.0f, 1.0f},
        {"three channels without a mask: front pair and centre", {0, 0.4f, 0.4f}, 0, 0.4f * h / (1 + h),
         (0.4f + 0.4f * h) / (1 + h)},
        {"quad without a mask: front and back pairs", {0.2f, 0, 0.2f, 0}, 0, 0.2f, 0.0f},
        {"channels past the mask's speakers sit in the middle", {0, 0, 0.5f}, 0x3, 0.25f / 1.5f, 0.25f / 1.5f},
    };
}

TEST(WavMixDown, EachChannelGoesToItsSideByItsSpeaker) {
    for (const MIXDOWN_CASE& c : MixDownCases()) {
        SCOPED_TRACE(c.name);
        Bytes file = ConstantChannels(c.values, c.mask, 4);
        WAV_INFO info;
        ASSERT_TRUE(WavParse(file.data(), file.size(), &info)) << info.error;
        ASSERT_EQ(info.format.channelMask, c.mask);
        float stereo[8];
        WavFramesMixDown(info.format, file.data() + info.dataOffset, 4, stereo);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(stereo[i * 2], c.left, 2e-4f);
            EXPECT_NEAR(stereo[i * 2 + 1], c.right, 2e-4f);
        }
    }
}

// Through the device: a many-channel sound loads into a stereo voice holding its mix-down.
TEST_F(SoundVoices, ManyChannelSoundPlaysAsItsStereoMixDown) {
    const std::vector<float> values = {0.5f, -0.25f, 0.0f, 0.0f, 0.1f, 0.3f, 0.2f, 0.0f};
    std::string path = root + "/surround.wav";
    WriteFile(path, ConstantChannels(values, 0x63F, 300));
    int32_t slot = SoundLoadWav(path.c_str());
    ASSERT_GE(slot, 0);
    ASSERT_EQ(mix_voices[slot].frameCount, 300u);
    WAV_FORMAT f = {};
    f.channels = 8;
    f.channelMask = 0x63F;
    f.bitsPerSample = 16;
    f.blockAlign = 16;
    float want[2];
    Bytes frame;
    for (float v : values) PutU16(frame, (uint16_t)(int16_t)std::lround(v * 32767.0f));
    WavFramesMixDown(f, frame.data(), 1, want);
    for (uint32_t i = 0; i < 280; ++i) {
        ASSERT_NEAR(mix_voices[slot].frames[i * 2], want[0], 1e-4f) << i;
        ASSERT_NEAR(mix_voices[slot].frames[i * 2 + 1], want[1], 1e-4f) << i;
    }
    EXPECT_NE(want[0], want[1]);
    audio_backend->voiceDestroy(slot);
    std::free(sound_voices[slot].samples);
    std::memset(&sound_voices[slot], 0, sizeof sound_voices[slot]);
}

}  // namespace
