#pragma once

#include "iParticleRenderHost.h"

// A host that sets states straight on the device and has no quads of its
// own: for particles drawn without the quad renderer (tests, tools, the
// benchmark). Its frame rate is whatever it was told (60 until then).
class cDirectRenderHost final : public iParticleRenderHost {
public:
    explicit cDirectRenderHost(platform::iRenderDevice& device) : m_device(device) {}

    void flush() override { ++m_flushes; }
    void setAlphaBlend(bool enable) override;
    void setBlendFunc(platform::BlendFactor source, platform::BlendFactor destination) override;
    void setTexture(platform::iTexture* texture, unsigned stage) override;
    void setVertexFormat(uint32_t layout) override;
    float getFramesPerSecond() const override { return m_fps; }

    void setFramesPerSecond(float fps) { m_fps = fps; }
    // How often the adapter asked for the game's quads to be drawn.
    unsigned getFlushCount() const { return m_flushes; }

private:
    platform::iRenderDevice& m_device;
    float m_fps = 60.0f;
    unsigned m_flushes = 0;
};
