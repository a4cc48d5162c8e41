/*
 * Keeps the altitude and shadow of a flying unit. Everything depends on load finding the
 * "aircraft" child: until then the state stays inactive, and update and drawShadow do nothing.
 */
#include "cAircraft.h"

#include "DXColor.h"
#include "converters.h"
#include "iXML.h"
#include "system/render/gfxAnimation.h"

cAircraft::cAircraft() = default;
cAircraft::~cAircraft() = default;

void cAircraft::load(Engine::iXML* prototype)
{
    Engine::iXML* node = nullptr;
    if (!prototype || !prototype->getChild("aircraft", node) || !node)
        return;
    Engine::stringToFloat(m_altitude, node->getAttribute("altitude"));
    // Preset before its own attribute is read, so the lower altitude starts out equal to the
    // normal one.
    m_lowestAltitude = m_altitude;
    Engine::stringToFloat(m_lowestAltitude, node->getAttribute("altitude_lower"));
    Engine::DXColor shadowColor(1.0f, 1.0f, 1.0f, 1.0f);
    Engine::stringToColor(shadowColor, node->getAttribute("shadow_color"));
    m_currentAltitude = m_altitude;
    m_shadow = std::make_unique<gfxAnimation2>(prototype, "base");
    m_shadow->setColor(shadowColor.toARGB());
    m_shadow->setPlaying(true);
    m_shadow->setTrimmed(true);
    m_state = kFlying;
}

void cAircraft::drawShadow(float x, float y, float angle)
{
    // The altitude is added to y unscaled: a unit at y 200 flying at 40 has its shadow at 240.
    if (m_state == kFlying && m_shadow)
        m_shadow->drawTransformed(x, y + m_currentAltitude, angle, 1.0f, 1.0f);
}

void cAircraft::update(float dt)
{
    if (m_state == kFlying && m_shadow)
        m_shadow->update(dt);
}
