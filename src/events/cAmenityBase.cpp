/*
 * Loads and runs what the amenities share: the appearing delay and effects, and the sounds. A
 * derived loadParams() calls this one first, and a derived update() goes on to its main part only
 * when updateCommon() returns true.
 */
#include "cAmenityBase.h"

#include "system/render/gfxRenderer.h"
#include "system/widgets/cParticleEffect.h"

#include "converters.h"
#include "iXML.h"

// No timer is reset here; the delays go on from where loading or an earlier run left them.
void cAmenityBase::start()
{
    m_active = true;
    halloween::restartAll(m_appearingEffects);
}

bool cAmenityBase::loadParams(Engine::iXML* node)
{
    if (!node)
        return false;
    Engine::iXML* appearing = nullptr;
    if (node->getChild("appearing_pyro", appearing) && appearing) {
        const Vector2 centre(float(gfxRenderer::s_screenWidth) * 0.5f, float(gfxRenderer::s_screenHeight) * 0.5f);
        halloween::loadEffects(appearing, centre, m_appearingEffects);
        Engine::stringToFloat(m_appearingDelay, appearing->getAttribute("delay"));
    }
    Engine::iXML* sounds = nullptr;
    if (node->getChild("sounds", sounds) && sounds)
        m_sounds.load(sounds);
    return true;
}

bool cAmenityBase::updateCommon(float dt)
{
    m_sounds.update(dt);
    if (m_appearingDelay > 0.0f) {
        // The update that ends the delay still returns false: 0.5 s with a dt of 0.2 gives false
        // three times, then true.
        m_appearingDelay -= dt;
        return false;
    }
    halloween::updateAll(m_appearingEffects, dt);
    return true;
}

void cAmenityBase::drawAppearing(const halloween::tEffects* extra) const
{
    halloween::drawOnScreen(m_appearingEffects, extra);
}
