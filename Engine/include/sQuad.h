#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

class cShader;
struct sMeshRenderInfo;

// Render flags of a quad or mesh batch (a control's render type).
enum eRenderFlags : uint32_t {
    RENDER_MULTIPLY_FS = 0x1,   // blend DESTCOLOR/SRCALPHA; point magnification in fullscreen
    RENDER_OPAQUE = 0x2,        // alpha blending and alpha test off
    RENDER_STENCIL_WRITE = 0x4, // drawn into the stencil only, as a mask
    RENDER_STENCIL_TEST = 0x8,  // drawn only where the mask holds 1
    RENDER_LINEAR = 0x20,       // linear filters
    RENDER_MULTIPLY = 0x40,     // blend DESTCOLOR/SRCALPHA
    RENDER_ANISOTROPIC = 0x80,  // anisotropic filters (without RENDER_LINEAR)
    RENDER_ALPHA_REF_160 = 0x100,
    RENDER_MIRROR = 0x200,      // mirrored texture addressing (tiled textures)
};

struct sShaderConstant {
    unsigned firstRegister = 0;
    const float* data = nullptr;
    unsigned registerCount = 0;
};
using tShaderConstants = std::vector<sShaderConstant>;

// One corner of a quad: logical position and packed ARGB colour.
struct sQuadCorner {
    float x = 0, y = 0;
    uint32_t color = 0xFFFFFFFFu;
};

// A textured, coloured quad: corners top-left (u0, v0), top-right (u1, v0),
// bottom-left (u0, v1), bottom-right (u1, v1), drawn as an (n+1) x (n+1)
// vertex grid.
struct sQuad {
    sQuadCorner corner[4];
    unsigned subdivisions = 1;
    cShader* shader = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    const tShaderConstants* constants = nullptr;
};

// A run of quads (or one mesh) drawn with one set of states.
struct sBatch {
    void* texture = nullptr; // platform::iTexture, or null
    unsigned firstIndex = 0;
    unsigned primitiveCount = 0;
    unsigned vertexCount = 0;
    uint32_t flags = 0;
    unsigned baseVertex = 0;
    const cShader* shader = nullptr; // the vertex shader resource, or null
    const tShaderConstants* constants = nullptr;
    const sMeshRenderInfo* mesh = nullptr;
};

} // namespace Engine
