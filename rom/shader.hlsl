// Sprite shaders for Direct3D 11 (compiled to rom/shaderVS.cso and rom/shaderPS.cso by
// `make windows-shaders`): the shared unit quad placed by each sprite's constant block, which
// arrives per instance so that a run of sprites with the same texture is one draw.

struct QUAD_VERTEX {
    float3 position : POSITION;
    float4 color : COLOR;
    float2 texcoord : TEXCOORD0;
    // The constant block: the matrix is the transpose of World x View x Projection, so each of its
    // rows dotted with the position gives one clip-space coordinate.
    float4 matrix0 : SPRITEMATRIX0;
    float4 matrix1 : SPRITEMATRIX1;
    float4 matrix2 : SPRITEMATRIX2;
    float4 matrix3 : SPRITEMATRIX3;
    float4 uvScale : UVSCALE;
    float4 uvOffset : UVOFFSET;
    float4 spriteColor : SPRITECOLOR;
    float4 secondColor : SECONDCOLOR;
};

struct PIXEL_INPUT {
    float4 position : SV_POSITION;
    float2 texcoord : TEXCOORD0;
    float4 color : COLOR;
    nointerpolation float silhouette : SILHOUETTE;  // 1 in the alternate mode, else 0
};

Texture2D spriteTexture : register(t0);
SamplerState spriteSampler : register(s0);

PIXEL_INPUT VSMain(QUAD_VERTEX v) {
    PIXEL_INPUT o;
    float4 p = float4(v.position, 1.0);
    o.position = float4(dot(p, v.matrix0), dot(p, v.matrix1), dot(p, v.matrix2), dot(p, v.matrix3));
    o.texcoord = v.texcoord * v.uvScale.xy + v.uvOffset.xy;
    o.color = v.spriteColor * v.color;
    // The second colour is all -1 except in the alternate draw mode, where it is half the colour;
    // written with the few intrinsics every HLSL compiler has.
    float4 apart = abs(v.secondColor + float4(1.0, 1.0, 1.0, 1.0));
    o.silhouette = saturate(dot(apart, float4(1.0, 1.0, 1.0, 1.0)) * 1000000.0);
    return o;
}

// Texture sample times colour, saturated; the alternate mode draws a solid silhouette in the
// colour, shaped by the texture's alpha. A slot with no texture samples transparent black.
float4 PSMain(PIXEL_INPUT i) : SV_TARGET {
    float4 texel = spriteTexture.Sample(spriteSampler, i.texcoord);
    float4 plain = texel * i.color;
    float4 solid = float4(i.color.rgb, texel.a * i.color.a);
    return saturate(plain + (solid - plain) * i.silhouette);
}
