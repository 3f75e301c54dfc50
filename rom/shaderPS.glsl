#version 330 core
// Sprite pixel shader: texture sample times colour, saturated; the alternate mode draws a solid
// silhouette in the colour, shaped by the texture's alpha (outline rings, damage flashes).

in vec2 texcoord;
in vec4 color;
flat in int silhouette;

uniform sampler2D spriteTexture;
// 0 when the sprite's slot holds no texture: it samples transparent black.
uniform int spriteTextured;

out vec4 pixel;

void main() {
#ifdef SPRITE_PLAIN
    // Built once more with this defined, for textured sprites in the normal mode: the same result
    // without the choices.
    pixel = clamp(texture(spriteTexture, texcoord) * color, 0.0, 1.0);
#else
    vec4 texel = spriteTextured != 0 ? texture(spriteTexture, texcoord) : vec4(0.0);
    if (silhouette != 0) {
        pixel = clamp(vec4(color.rgb, texel.a * color.a), 0.0, 1.0);
    } else {
        pixel = clamp(texel * color, 0.0, 1.0);
    }
#endif
}
