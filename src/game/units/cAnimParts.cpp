/*
 * Plays an animation at a fixed offset on a unit. The owner passes the unit's placement to
 * setTransform, which stores the resulting point and angle; draw uses only those stored values, so
 * a moved unit needs setTransform before draw.
 */
#include "cAnimParts.h"

#include "converters.h"
#include "iXML.h"
#include "partTransform.h"
#include "system/render/gfxAnimation.h"

cAnimParts::cAnimParts(Engine::iXML* node) : m_animation(std::make_unique<gfxAnimation2>(node))
{
    if (node)
        Engine::stringToVector2(m_offset, node->getAttribute("position"));
    m_animation->setPlaying(true);
    m_animation->setTrimmed(true);
}

cAnimParts::~cAnimParts() = default;

void cAnimParts::setColor(uint32_t argb)
{
    m_animation->setColor(argb);
}

void cAnimParts::setTransform(const Vector2& unitPosition, float unitAngle, const cMatrix& unitTransform)
{
    // The part has no angle of its own and takes the unit's; only its offset goes through the
    // matrix.
    m_angle = unitAngle;
    m_worldPosition = placeOnUnit(unitPosition, unitTransform, m_offset);
}

void cAnimParts::draw()
{
    m_animation->drawTransformed(m_worldPosition.x, m_worldPosition.y, m_angle, 1.0f, 1.0f);
}

void cAnimParts::update(float dt)
{
    m_animation->update(dt);
}
