/*
 * Passes the particle adapter's state changes to the current renderer or straight to its device,
 * and does nothing when there is none. Blend factors, textures and layouts bypass the renderer, so
 * those setters end by making it forget its cached states; alpha blending goes through it and
 * needs no such step.
 */
#include "gfxParticleHost.h"

#include "system/render/gfxRenderer.h"

using platform::RenderState;

namespace {

gfxRenderer* renderer()
{
    return gfxRenderer::hasInstance() ? gfxRenderer::getInstance() : nullptr;
}

platform::iRenderDevice* device()
{
    gfxRenderer* r = renderer();
    return r ? r->getDevice() : nullptr;
}

} // namespace

void gfxParticleHost::flush()
{
    if (gfxRenderer* r = renderer())
        r->flush();
}

void gfxParticleHost::setAlphaBlend(bool enable)
{
    if (gfxRenderer* r = renderer())
        r->setAlphaBlend(enable);
}

void gfxParticleHost::setBlendFunc(platform::BlendFactor source, platform::BlendFactor destination)
{
    platform::iRenderDevice* d = device();
    if (!d)
        return;
    d->setRenderState(RenderState::SrcBlend, uint32_t(source));
    d->setRenderState(RenderState::DestBlend, uint32_t(destination));
    renderer()->forgetDeviceStates();
}

void gfxParticleHost::setTexture(platform::iTexture* texture, unsigned stage)
{
    platform::iRenderDevice* d = device();
    if (!d)
        return;
    // Stages above 1 are folded onto stage 1.
    d->setTexture(stage > 1 ? 1 : stage, texture);
    renderer()->forgetDeviceStates();
}

void gfxParticleHost::setVertexFormat(uint32_t layout)
{
    platform::iRenderDevice* d = device();
    if (!d)
        return;
    d->setVertexLayout(layout);
    renderer()->forgetDeviceStates();
}

float gfxParticleHost::getFramesPerSecond() const
{
    gfxRenderer* r = renderer();
    // The fallback of 60 stays above the limit of 20 below which optional effects are skipped.
    return r ? r->getFps() : 60.0f;
}
