#pragma once

#include "platform/renderDevice.h"

#include <cstdint>

// What the particle adapter needs of the game's quad renderer: the renderer
// caches device states and batches quads, so the adapter changes blend,
// texture and vertex format through it (keeping its caches true) and has it
// draw its pending quads before particles go to the device.
class iParticleRenderHost {
public:
    virtual ~iParticleRenderHost() = default;
    // Draws the game's pending quads now.
    virtual void flush() = 0;
    virtual void setAlphaBlend(bool enable) = 0;
    virtual void setBlendFunc(platform::BlendFactor source, platform::BlendFactor destination) = 0;
    // Null unbinds the stage.
    virtual void setTexture(platform::iTexture* texture, unsigned stage) = 0;
    // The vertex layout (platform::vertex flags) of the next draw.
    virtual void setVertexFormat(uint32_t layout) = 0;
    // The measured frame rate; optional effects are skipped below 20.
    virtual float getFramesPerSecond() const = 0;
};
