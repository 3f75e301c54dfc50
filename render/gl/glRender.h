// Pieces of the GL backend shared between its units.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/render.h"

// Writes rows of packed RGB, top row first; false when the file cannot be written.
bool GLPngWrite(const char* path, int32_t width, int32_t height, const uint8_t* rgb);

// Outline rings: 32 silhouette copies of one sprite around a circle, drawn as one quad that samples
// a dilated mask of the sprite's texture (made once per texture, on first use).

constexpr int32_t GL_RING_COPIES = 32;

struct GL_RING {
    SPRITE_CONSTANTS constants;  // secondColor carries the radius in texels and the texel size
    SPRITE_MATRIX world;
    uint32_t mask;               // the mask texture
};

// A sprite that may be one copy of a ring, and whether a second belongs to the same ring.
bool GLRingCandidate(const RECORDED_SPRITE& sprite);
bool GLRingSameSprite(const RECORDED_SPRITE& a, const RECORDED_SPRITE& b);
// The merged ring of 32 such copies, `stride` bytes apart; false when they are not a ring the mask
// can draw.
bool GLRingBuild(const RECORDED_SPRITE* firstCopy, size_t stride, GL_RING& ring);
// Switches to the ring program; false when the driver refused it.
bool GLRingProgramBind();
void GLRingMaskForget(uint32_t textureHandle);
void GLRingShutdown();
