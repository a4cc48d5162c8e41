/*
 * Draws a gun's picture and slides it along its barrel when a shot is fired. A call to fire starts
 * the move, and later updates carry the offset out to the delta and back to zero, after which a
 * new shot can start it again.
 */
#include "cGunAnimated.h"

#include "system/render/gfxAnimation.h"

#include "converters.h"
#include "iXML.h"

#include <cmath>

cGunAnimated::cGunAnimated(Engine::iXML* gunElement)
{
    if (!gunElement)
        return;
    Engine::stringToFloat(m_speed, gunElement->getAttribute("animation_speed"));
    Engine::stringToFloat(m_delta, gunElement->getAttribute("animation_delta"));
    // A NaN would never compare as arrived, so the recoil would stay in its first state. With both
    // at zero it ends after two updates without moving.
    if (!std::isfinite(m_speed) || !std::isfinite(m_delta))
        m_speed = m_delta = 0.0f;
    m_animation = std::make_unique<gfxAnimation2>(gunElement);
    m_animation->setPlaying(true);
}

cGunAnimated::~cGunAnimated() = default;

void cGunAnimated::fire()
{
    if (m_state == STATE_IDLE)
        m_state = STATE_OUT;
}

void cGunAnimated::update(float dt)
{
    if (m_animation)
        m_animation->update(dt);
    // Snapping to the end when the rest is within one step prevents overshoot. With speed 25,
    // delta 2 and dt 0.05 the step is 1.25, and the offset goes 1.25, 2, 0.75, 0.
    const float step = std::fabs(m_speed * dt);
    if (m_state == STATE_OUT) {
        const float left = m_delta - m_offset;
        if (std::fabs(left) <= step) {
            m_offset = m_delta;
            m_state = STATE_BACK;
        } else {
            m_offset += left > 0.0f ? step : -step;
        }
    } else if (m_state == STATE_BACK) {
        if (std::fabs(m_offset) <= step) {
            m_offset = 0.0f;
            m_state = STATE_IDLE;
        } else {
            m_offset += m_offset > 0.0f ? -step : step;
        }
    }
}

void cGunAnimated::draw(const Vector2& position, float angle, float scale)
{
    if (!m_animation)
        return;
    m_animation->drawTransformed(position.x + m_offset * std::cos(angle), position.y + m_offset * std::sin(angle), angle,
                                 scale, 0.0f);
}

void cGunAnimated::setColor(uint32_t argb)
{
    if (m_animation)
        m_animation->setColor(argb);
}
