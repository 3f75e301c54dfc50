// Sounds of more than two channels: each channel's share of the stereo mix, and their frames mixed down.
#include <cmath>
#include <cstring>

#include "audio/audio.h"

namespace {

// By speaker bit of the extensible record, in bit order: front left and right, centre, low frequency,
// back pair, the pair beside the centre, back centre, side pair, then the top speakers.
constexpr float HALF_POWER = 0.70710678f;
const WAV_CHANNEL_WEIGHTS speaker_weights[] = {
    {1.0f, 0.0f},              // front left
    {0.0f, 1.0f},              // front right
    {HALF_POWER, HALF_POWER},  // front centre
    {0.0f, 0.0f},              // low frequency: the rumble channel is not part of a stereo picture
    {HALF_POWER, 0.0f},        // back left
    {0.0f, HALF_POWER},        // back right
    {0.92387953f, 0.38268343f},  // front left of centre
    {0.38268343f, 0.92387953f},  // front right of centre
    {0.5f, 0.5f},              // back centre
    {HALF_POWER, 0.0f},        // side left
    {0.0f, HALF_POWER},        // side right
    {0.5f, 0.5f},              // top centre
    {HALF_POWER, 0.0f},        // top front left
    {0.5f, 0.5f},              // top front centre
    {0.0f, HALF_POWER},        // top front right
    {0.5f, 0.0f},              // top back left
    {0.35355339f, 0.35355339f},  // top back centre
    {0.0f, 0.5f},              // top back right
};
constexpr int SPEAKER_BITS = sizeof speaker_weights / sizeof speaker_weights[0];

constexpr float WAV_FLOAT_SAMPLE_MAX = 16.0f;

// A channel the layout does not place is heard in the middle.
constexpr WAV_CHANNEL_WEIGHTS unplaced_weights = {0.5f, 0.5f};

// The layout a file without speaker bits is taken to have, by channel count (3 to 8).
uint32_t DefaultMask(uint16_t channels) {
    switch (channels) {
    case 3: return 0x7;     // front left, right, centre
    case 4: return 0x33;    // front pair, back pair
    case 5: return 0x37;    // front pair, centre, back pair
    case 6: return 0x3F;    // 5.1
    case 7: return 0x13F;   // 5.1 and back centre
    default: return 0x63F;  // 7.1: 5.1 and the side pair; channels past the eighth are unplaced
    }
}

}  // namespace

WAV_CHANNEL_WEIGHTS WavChannelWeights(const WAV_FORMAT& format, uint16_t channel) {
    if (format.channels == 1) return WAV_CHANNEL_WEIGHTS{1.0f, 1.0f};
    if (format.channels == 2 && format.channelMask == 0) {
        return channel == 0 ? WAV_CHANNEL_WEIGHTS{1.0f, 0.0f} : WAV_CHANNEL_WEIGHTS{0.0f, 1.0f};
    }
    const uint32_t mask = format.channelMask != 0 ? format.channelMask : DefaultMask(format.channels);
    // Channels take the set speaker bits in rising order, as the file's frames hold them.
    uint32_t seen = 0;
    for (int bit = 0; bit < SPEAKER_BITS; ++bit) {
        if (!(mask & (1u << bit))) continue;
        if (seen == channel) return speaker_weights[bit];
        seen += 1;
    }
    return unplaced_weights;
}

// The largest sum of shares into one side: a full-scale frame on every channel stays within full scale.
static float WavMixDownScale(const WAV_FORMAT& format) {
    float left = 0.0f, right = 0.0f;
    for (uint16_t c = 0; c < format.channels; ++c) {
        const WAV_CHANNEL_WEIGHTS w = WavChannelWeights(format, c);
        left += w.left;
        right += w.right;
    }
    const float most = left > right ? left : right;
    return most > 1.0f ? 1.0f / most : 1.0f;
}

float WavSampleRead(const WAV_FORMAT& format, const uint8_t* p) {
    if (format.sampleType == WAV_SAMPLE_FLOAT) {
        float v;
        std::memcpy(&v, p, sizeof v);
        // Far past full scale is as loud as anything gets; not a number is silence.
        if (!std::isfinite(v)) return 0.0f;
        return v > WAV_FLOAT_SAMPLE_MAX ? WAV_FLOAT_SAMPLE_MAX : v < -WAV_FLOAT_SAMPLE_MAX ? -WAV_FLOAT_SAMPLE_MAX : v;
    }
    switch (format.bitsPerSample) {
    case 8: return ((float)p[0] - 128.0f) / 128.0f;
    case 16: return (float)(int16_t)(p[0] | (p[1] << 8)) / 32768.0f;
    case 24: {
        const int32_t v = (int32_t)(((uint32_t)p[0] << 8) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 24));
        return (float)(v / 256) / 8388608.0f;
    }
    default: {
        const int32_t v =
            (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
        return (float)((double)v / 2147483648.0);
    }
    }
}

void WavFramesMixDown(const WAV_FORMAT& format, const uint8_t* frames, uint32_t count, float* out) {
    std::memset(out, 0, sizeof(float) * 2 * (size_t)count);
    const uint32_t width = format.bitsPerSample / 8;
    if (format.channels == 0 || width == 0) return;
    const float scale = WavMixDownScale(format);
    for (uint16_t c = 0; c < format.channels; ++c) {
        const WAV_CHANNEL_WEIGHTS w = WavChannelWeights(format, c);
        const float left = w.left * scale, right = w.right * scale;
        if (left == 0.0f && right == 0.0f) continue;
        const uint8_t* at = frames + (size_t)c * width;
        for (uint32_t i = 0; i < count; ++i) {
            const float v = WavSampleRead(format, at + (size_t)i * format.blockAlign);
            out[i * 2] += v * left;
            out[i * 2 + 1] += v * right;
        }
    }
}
