/*
 * Loads the parts the timed effects share, the centre effects with their delays and the sounds,
 * and draws the former on screen.
 */
#include "cNastyBase.h"

#include "system/render/gfxRenderer.h"
#include "system/widgets/cParticleEffect.h"

#include "converters.h"
#include "iXML.h"

bool cNastyBase::loadParams(Engine::iXML* node)
{
    // A derived loader that stops on false never reads attributes from a null node.
    if (!node)
        return false;
    // Without this child the appearing delay stays 0, so nothing waits for it.
    Engine::iXML* appearing = nullptr;
    if (node->getChild("appearing_pyro", appearing) && appearing) {
        const Vector2 centre(float(gfxRenderer::s_screenWidth) * 0.5f, float(gfxRenderer::s_screenHeight) * 0.5f);
        halloween::loadEffects(appearing, centre, m_appearingEffects);
        Engine::stringToFloat(m_appearingDelay, appearing->getAttribute("appearing_delay"));
        Engine::stringToFloat(m_appearingTime, appearing->getAttribute("appearing_time"));
    }
    Engine::iXML* sounds = nullptr;
    if (node->getChild("sounds", sounds) && sounds)
        m_sounds.load(sounds);
    return true;
}

void cNastyBase::drawAppearing(const halloween::tEffects* extra) const
{
    halloween::drawOnScreen(m_appearingEffects, extra);
}
