// Object pictures: resetting sprite layers and looks, and stepping their atlas animation.
#include "objects/gameObject.h"

#include <cstring>

void SpriteLayerReset(SPRITE_LAYER& layer) {
    std::memset(static_cast<void*>(&layer), 0, sizeof(layer));
    layer.color = {1, 1, 1, 1};
    layer.columns = 1;
    layer.rows = 1;
    layer.frameCount = 1;
}

// Keeps the look's id, hidden and animation flags and tint: only the drawing parameters go back.
void VisualReset(GAME_OBJECT_VISUAL& visual) {
    visual.opacity = 1;
    visual.outlineWidth = 6;
    visual.outlineColor = {0, 0, 0, 0};
    visual.visualScale = {1, 1};
    for (SPRITE_LAYER& layer : visual.layers) SpriteLayerReset(layer);
}

void VisualAnimate(GAME_OBJECT_VISUAL& visual) {
    for (SPRITE_LAYER& layer : visual.layers) {
        if (!layer.enabled) continue;
        // A layer set up without a speed or a length keeps its frame instead of dividing by zero.
        if (layer.animating && layer.ticksPerFrame > 0 && layer.frameCount > 0) {
            layer.frame = (layer.tick / layer.ticksPerFrame) % layer.frameCount;
        }
        layer.tick += 1;
    }
}
