#include "cGlow.h"

#include "gfxRenderer.h"

#include "converters.h"
#include "iXML.h"

#include <cmath>

using platform::Combine;
using platform::RenderState;
using platform::StageState;

namespace {

platform::iRenderDevice* device()
{
    return gfxRenderer::hasInstance() ? gfxRenderer::getInstance()->getDevice() : nullptr;
}

unsigned channel(float component, float k)
{
    const int value = int(component * k * 255.0f);
    return unsigned(value < 0 ? 0 : value > 255 ? 255 : value);
}

} // namespace

cGlow::cGlow(Engine::iXML* node)
{
    if (!node)
        return;
    if (!node->getAttribute("color").empty()) {
        Engine::DXColor color;
        Engine::stringToColor(color, node->getAttribute("color"));
        m_red = color.r;
        m_green = color.g;
        m_blue = color.b;
    }
    if (!node->getAttribute("speed").empty())
        Engine::stringToFloat(m_speed, node->getAttribute("speed"));
}

cGlow::cGlow(float red, float green, float blue) : m_red(red), m_green(green), m_blue(blue) {}

cGlow::~cGlow()
{
    if (m_enabled)
        end();
    m_enabled = false;
}

void cGlow::begin()
{
    if (!m_enabled || !gfxRenderer::hasInstance())
        return;
    gfxRenderer::getInstance()->flush();
    if (platform::iRenderDevice* d = device()) {
        // Each glow brings its own colour: two glowing things drawn in one
        // frame pulse each at its own phase.
        d->setRenderState(RenderState::ConstantColor, m_factor);
        d->setStageState(1, StageState::ColorOp, uint32_t(Combine::AddConstant));
    }
}

void cGlow::end()
{
    if (!m_enabled || !gfxRenderer::hasInstance())
        return;
    gfxRenderer::getInstance()->flush();
    if (platform::iRenderDevice* d = device())
        d->setStageState(1, StageState::ColorOp, uint32_t(Combine::Disable));
}

void cGlow::update(float dt)
{
    if (!m_enabled)
        return;
    m_phase += m_speed * dt;
    refreshFactor();
}

void cGlow::refreshFactor()
{
    const float k = std::sin(m_phase) * 0.5f + 0.5f;
    m_factor = 0xFF000000u | channel(m_red, k) << 16 | channel(m_green, k) << 8 | channel(m_blue, k);
}

void cGlow::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    if (enabled) {
        // The factor follows the phase at once, so a glow drawn before its
        // first update shows its own colour, not the last one set.
        m_phase = 0.0f;
        refreshFactor();
    } else {
        end();
    }
    m_enabled = enabled;
}
