#version 330 core
// Sprite pixel shader: texture sample times colour, saturated; the alternate mode draws a solid
// silhouette in the colour, shaped by the texture's alpha (outline rings, damage flashes).

noperspective in vec2 texcoord;
noperspective in vec4 color;
noperspective in float silhouette;
noperspective in float layer;

// Sprite textures are layers of texture arrays.
uniform sampler2DArray spriteTexture;
// 0 when the sprite's slot holds no texture: it samples transparent black.
uniform int spriteTextured;

out vec4 pixel;

void main() {
#ifdef SPRITE_PLAIN
    // Built once more with this defined, for textured sprites in the normal mode: the same result
    // without the choices.
    pixel = clamp(texture(spriteTexture, vec3(texcoord, layer)) * color, 0.0, 1.0);
#else
    vec4 texel = spriteTextured != 0 ? texture(spriteTexture, vec3(texcoord, layer)) : vec4(0.0);
    if (silhouette != 0.0) {
        pixel = clamp(vec4(color.rgb, texel.a * color.a), 0.0, 1.0);
    } else {
        pixel = clamp(texel * color, 0.0, 1.0);
    }
#endif
}
