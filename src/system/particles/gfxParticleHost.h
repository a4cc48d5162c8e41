#pragma once

#include "iParticleRenderHost.h"

// The particle adapter's way to the device while the game draws: pending
// quads of the renderer go first, states the adapter sets straight on the
// device are forgotten by the renderer's caches, so the next batch of quads
// sets again what it needs. It asks for the renderer on every call, as the
// renderer is made again when the screen is reset.
class gfxParticleHost final : public iParticleRenderHost {
public:
    void flush() override;
    void setAlphaBlend(bool enable) override;
    void setBlendFunc(platform::BlendFactor source, platform::BlendFactor destination) override;
    void setTexture(platform::iTexture* texture, unsigned stage) override;
    void setVertexFormat(uint32_t layout) override;
    float getFramesPerSecond() const override;
};
