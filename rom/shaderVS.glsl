#version 330 core
// Sprite vertex shader: the shared unit quad placed by the sprite's constant block.

layout(location = 0) in vec3 quadPosition;
layout(location = 1) in vec4 quadColor;
layout(location = 2) in vec2 quadTexcoord;

// The constant block, one per sprite instance: the matrix arrives as the transpose of
// World x View x Projection, so its columns are the rows read here and p * matrix is p x WVP.
layout(location = 3) in mat4 spriteMatrix;
layout(location = 7) in vec4 spriteUvScale;
layout(location = 8) in vec4 spriteUvOffset;
layout(location = 9) in vec4 spriteColor;
layout(location = 10) in vec4 spriteSecondColor;
// x: the layer of the texture array the sprite's texture is.
layout(location = 11) in vec4 spriteTextureLayer;

// Interpolated without perspective (the sprites are flat). Colour, mode and layer are the same at
// every corner (the shared quad is white), yet not flat: Mesa's software renderer draws a quad as one
// rectangle only when nothing is.
noperspective out vec2 texcoord;
noperspective out vec4 color;
noperspective out float silhouette;
noperspective out float layer;

void main() {
    gl_Position = vec4(quadPosition, 1.0) * spriteMatrix;
    texcoord = quadTexcoord * spriteUvScale.xy + spriteUvOffset.xy;
    color = spriteColor * quadColor;
    // The second colour is all -1 except in the alternate draw mode.
    silhouette = any(notEqual(spriteSecondColor, vec4(-1.0))) ? 1.0 : 0.0;
    layer = spriteTextureLayer.x;
}
