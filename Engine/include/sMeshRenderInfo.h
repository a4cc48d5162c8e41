#pragma once

#include "DXColor.h"
#include "Matrix4.h"

#include <cstdint>
#include <vector>

namespace Engine {

class iMesh;
class cAnimation;
class cTexture;

// What the graphics owner needs to draw one mesh of a control. The resources
// are the control state's; the record takes no use of them.
struct sMeshRenderInfo {
    iMesh* mesh = nullptr;
    cAnimation* animation = nullptr;
    cTexture* texture = nullptr;
    uint32_t reserved0 = 0;
    float animationTime = 0;
    Matrix4 world;
    uint32_t reserved1 = 0;
    DXColor color;
    DXColor ambient;
    DXColor specular;
    DXColor emissive;
    float power = 0;
    bool lightingEnable = false;
    int32_t lightTable = 0;
    // The pose an animation change blends from, and how much of it is left (1..0).
    std::vector<Matrix4> blendFrom;
    float blendFactor = 0;
    uint32_t packedColor = 0;
};

} // namespace Engine
