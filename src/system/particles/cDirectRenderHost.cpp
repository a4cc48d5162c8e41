/*
 * Passes each state straight to the device without caching, so a repeated setting is sent again.
 */
#include "cDirectRenderHost.h"

using platform::RenderState;

void cDirectRenderHost::setAlphaBlend(bool enable)
{
    m_device.setRenderState(RenderState::AlphaBlend, enable ? 1 : 0);
}

void cDirectRenderHost::setBlendFunc(platform::BlendFactor source, platform::BlendFactor destination)
{
    m_device.setRenderState(RenderState::SrcBlend, uint32_t(source));
    m_device.setRenderState(RenderState::DestBlend, uint32_t(destination));
}

void cDirectRenderHost::setTexture(platform::iTexture* texture, unsigned stage)
{
    // A stage above 1 lands on stage 1, so stage 5 replaces the texture there.
    m_device.setTexture(stage > 1 ? 1 : stage, texture);
}

void cDirectRenderHost::setVertexFormat(uint32_t layout)
{
    m_device.setVertexLayout(layout);
}
