/*
 * Switches the device's stencil, alpha-test and colour-write states between the steps of a masked
 * draw. The constructor reads whether a clip rectangle is open, and m_clipRef then picks the path
 * in the later steps: mark pixels inside the clip and restore them, or clear the stencil and write
 * 1. The steps build on states left by earlier ones, so their order matters. Each step flushes
 * pending quads before it changes a state, because those quads belong to the state before it.
 */
#include "sStencilMask.h"

#include "iParticleRenderHost.h"
#include "log.h"
#include "platform/renderDevice.h"

using platform::CompareFunc;
using platform::RenderState;
using platform::StencilOp;

namespace {
constexpr uint32_t kMaskAlphaRef = 136;
constexpr uint32_t kMaskedValue = 255; // never a clip rectangle's value
} // namespace

sStencilMask::sStencilMask(platform::iRenderDevice* device, iParticleRenderHost* host)
    : m_device(device), m_host(host), m_active(device != nullptr)
{
    if (!m_active)
        return;
    // A clip counts as open only when the stencil is on, tests for equality and has a reference
    // from 1 to 254. The value 255 is kept for masked pixels, and 0 means no clip. The states are
    // read here because beginMask overwrites them, so the object must be made while the clip's
    // states are still set.
    const uint32_t ref = m_device->getRenderState(RenderState::StencilRef) & 0xFF;
    if (m_device->getRenderState(RenderState::Stencil) &&
        m_device->getRenderState(RenderState::StencilFunc) == uint32_t(CompareFunc::Equal) && ref >= 1 &&
        ref <= 254) {
        m_clipRef = ref;
        m_savedMask = m_device->getRenderState(RenderState::StencilMask);
        m_savedWriteMask = m_device->getRenderState(RenderState::StencilWriteMask);
        m_savedPass = m_device->getRenderState(RenderState::StencilPass);
        m_savedFail = m_device->getRenderState(RenderState::StencilFail);
        m_savedDepthFail = m_device->getRenderState(RenderState::StencilDepthFail);
    }
}

void sStencilMask::checkResult(int result)
{
    if (result < 0)
        Engine::log("Error: %d", result);
}

void sStencilMask::setState(uint32_t state, uint32_t value)
{
    m_device->setRenderState(RenderState(state), value);
}

void sStencilMask::clearStencil()
{
    if (!m_active)
        return;
    if (m_host)
        m_host->flush();
    setState(uint32_t(RenderState::AlphaRef), 0);
    // Inside a clip the buffer holds the values the clip tests against, so neither the clear nor
    // the switch-off may happen.
    if (m_clipRef)
        return;
    setState(uint32_t(RenderState::Stencil), 0);
    m_device->clear(platform::clear::Stencil, 0, 1.0f, 0);
}

void sStencilMask::beginMask()
{
    if (!m_active)
        return;
    if (m_host)
        m_host->flush();
    setState(uint32_t(RenderState::Stencil), 1);
    if (m_clipRef) {
        setState(uint32_t(RenderState::StencilFunc), uint32_t(CompareFunc::Equal));
        setState(uint32_t(RenderState::StencilRef), m_clipRef);
        setState(uint32_t(RenderState::StencilMask), 0xFF);
        // Only the bits missing from the clip value are written. For a clip value of 5 the write
        // mask is 250; inverting 5 gives 250 in those bits, and the kept bits add 5, which makes
        // 255. Where mask quads overlap, the second fails the test for 5, so no pixel is inverted
        // back.
        setState(uint32_t(RenderState::StencilWriteMask), ~m_clipRef & 0xFF);
        setState(uint32_t(RenderState::StencilPass), uint32_t(StencilOp::Invert));
    } else {
        m_device->clear(platform::clear::Stencil, 0, 1.0f, 0);
        setState(uint32_t(RenderState::StencilFunc), uint32_t(CompareFunc::Always));
        setState(uint32_t(RenderState::StencilRef), 1);
        setState(uint32_t(RenderState::StencilMask), 0xFFFFFFFF);
        setState(uint32_t(RenderState::StencilWriteMask), 0xFFFFFFFF);
        setState(uint32_t(RenderState::StencilPass), uint32_t(StencilOp::Replace));
    }
    setState(uint32_t(RenderState::StencilFail), uint32_t(StencilOp::Keep));
    setState(uint32_t(RenderState::StencilDepthFail), uint32_t(StencilOp::Keep));
    // The alpha test drops pixels with alpha 136 or less before they reach the stencil, so only
    // the opaque part of the picture marks it. With colour writes off the mask itself stays
    // invisible.
    setState(uint32_t(RenderState::AlphaTest), 1);
    setState(uint32_t(RenderState::AlphaFunc), uint32_t(CompareFunc::Greater));
    setState(uint32_t(RenderState::AlphaRef), kMaskAlphaRef);
    setState(uint32_t(RenderState::ColorWriteMask), 0);
    if (m_host)
        m_host->setAlphaBlend(false);
}

void sStencilMask::endMask()
{
    if (!m_active)
        return;
    if (m_host)
        m_host->flush();
    setState(uint32_t(RenderState::AlphaRef), 0);
    setState(uint32_t(RenderState::Stencil), 0);
    setState(uint32_t(RenderState::AlphaTest), 0);
    setState(uint32_t(RenderState::ColorWriteMask), 0xF);
    // The write mask was narrowed for the mark, so it is opened again for later stencil writes.
    setState(uint32_t(RenderState::StencilWriteMask), 0xFFFFFFFF);
}

void sStencilMask::beginMasked()
{
    if (!m_active)
        return;
    if (m_host)
        m_host->flush();
    setState(uint32_t(RenderState::Stencil), 1);
    // Particles pass where the mask left its mark: 255 inside a clip, 1 otherwise. The Keep
    // operation leaves the marks intact for further particles and for the restoring pass. The
    // compare mask and the fail operations are still those set by beginMask.
    setState(uint32_t(RenderState::StencilRef), m_clipRef ? kMaskedValue : 1);
    setState(uint32_t(RenderState::StencilFunc), uint32_t(CompareFunc::Equal));
    setState(uint32_t(RenderState::StencilPass), uint32_t(StencilOp::Keep));
}

void sStencilMask::endMasked()
{
    if (!m_active)
        return;
    if (m_host)
        m_host->flush();
    setState(uint32_t(RenderState::AlphaRef), 0);
    if (m_clipRef)
        return; // the stencil stays on until the clip's values are restored
    setState(uint32_t(RenderState::StencilRef), 0);
    setState(uint32_t(RenderState::Stencil), 0);
}

void sStencilMask::beginRestore()
{
    if (!needsRestore())
        return;
    if (m_host)
        m_host->flush();
    // The same inversion run backwards, on pixels that hold 255. For a clip value of 5 the bits in
    // 250 turn to 0 and the kept bits leave 5. The alpha limit matches that of beginMask, so the
    // same mask picture drawn in the same place reaches the pixels it marked.
    setState(uint32_t(RenderState::Stencil), 1);
    setState(uint32_t(RenderState::StencilFunc), uint32_t(CompareFunc::Equal));
    setState(uint32_t(RenderState::StencilRef), kMaskedValue);
    setState(uint32_t(RenderState::StencilMask), 0xFF);
    setState(uint32_t(RenderState::StencilWriteMask), ~m_clipRef & 0xFF);
    setState(uint32_t(RenderState::StencilPass), uint32_t(StencilOp::Invert));
    setState(uint32_t(RenderState::AlphaTest), 1);
    setState(uint32_t(RenderState::AlphaFunc), uint32_t(CompareFunc::Greater));
    setState(uint32_t(RenderState::AlphaRef), kMaskAlphaRef);
    setState(uint32_t(RenderState::ColorWriteMask), 0);
    if (m_host)
        m_host->setAlphaBlend(false);
}

void sStencilMask::endRestore()
{
    if (!needsRestore())
        return;
    if (m_host)
        m_host->flush();
    setState(uint32_t(RenderState::AlphaTest), 0);
    setState(uint32_t(RenderState::AlphaRef), 0);
    setState(uint32_t(RenderState::ColorWriteMask), 0xF);
    // The clip's saved states return together with its reference, the equality test and the
    // stencil switch, so quads drawn next are clipped as before the mask.
    setState(uint32_t(RenderState::StencilWriteMask), m_savedWriteMask);
    setState(uint32_t(RenderState::StencilMask), m_savedMask);
    setState(uint32_t(RenderState::StencilPass), m_savedPass);
    setState(uint32_t(RenderState::StencilFail), m_savedFail);
    setState(uint32_t(RenderState::StencilDepthFail), m_savedDepthFail);
    setState(uint32_t(RenderState::StencilRef), m_clipRef);
    setState(uint32_t(RenderState::StencilFunc), uint32_t(CompareFunc::Equal));
    setState(uint32_t(RenderState::Stencil), 1);
    // Blending was turned off for the mask picture and is left on here, whatever it was before.
    if (m_host)
        m_host->setAlphaBlend(true);
}
