#pragma once

#include <cstdint>

namespace Engine {
class cTexture;
}

// One corner of a 2D picture: position in virtual-screen pixels (z 0), packed
// ARGB colour and one texture coordinate; 24 bytes, the render device's
// position + colour + UV layout.
struct sGfxVertex {
    float x = 0, y = 0, z = 0;
    uint32_t color = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(sGfxVertex) == 24);

// Blend factors keep the Direct3D numbering the layouts were written in.
enum eGfxBlend : int {
    GFX_BLEND_ZERO = 1,
    GFX_BLEND_ONE = 2,
    GFX_BLEND_SRCCOLOR = 3,
    GFX_BLEND_INVSRCCOLOR = 4,
    GFX_BLEND_SRCALPHA = 5,
    GFX_BLEND_INVSRCALPHA = 6,
    GFX_BLEND_DESTALPHA = 7,
    GFX_BLEND_INVDESTALPHA = 8,
    GFX_BLEND_DESTCOLOR = 9,
    GFX_BLEND_INVDESTCOLOR = 10,
    GFX_BLEND_SRCALPHASAT = 11,
};

// The unit the quad renderer draws: corners top-left, top-right, bottom-left,
// bottom-right. Texture, blend pair, filter flag and the opaque flag form the
// batch key. The texture is borrowed: whoever built the quad holds the
// reference. `opaque`: every texel the quad shows has alpha 255, so drawn in
// opaque colours it replaces what lies below and needs no blending.
struct sGfxQuad {
    sGfxVertex v[4];
    Engine::cTexture* texture = nullptr;
    int srcBlend = GFX_BLEND_SRCALPHA;
    int dstBlend = GFX_BLEND_INVSRCALPHA;
    bool filter = false;
    bool opaque = false;
};
