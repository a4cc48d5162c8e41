/*
 * Moves the shown value towards its target at a constant rate: setTarget fixes that rate and
 * update adds a step per frame and passes the result to the bar, with a rate of 0 meaning at rest.
 */
#include "cAnimatedProgress.h"

#include "converters.h"
#include "iXML.h"

#include <cmath>

void cAnimatedProgress::load(Engine::iXML* node)
{
    cProgressBase::load(node);
    if (node && node->getAttributes().count("speed"))
        Engine::stringToFloat(m_speed, node->getAttribute("speed"));
}

void cAnimatedProgress::setTarget(float value, bool immediate)
{
    // No travel time means no travel: the bar jumps.
    if (immediate || !(m_speed > 0.0f)) {
        m_rate = 0;
        m_target = m_shown = value;
        setValue(value);
        return;
    }
    if (value == m_target)
        return;
    m_target = value;
    // From 40 to 100 with a speed of 2 the rate is 60 / 2 = 30 per second.
    m_rate = (m_target - std::ceil(m_shown)) / m_speed;
}

void cAnimatedProgress::update(float dt)
{
    if (m_rate == 0.0f)
        return;
    m_shown += dt * m_rate;
    // The sign of the rate tells which side counts as past the target, so an overshoot is cut back
    // before it is displayed.
    if ((m_rate > 0.0f && m_shown >= m_target) || (m_rate < 0.0f && m_shown <= m_target)) {
        m_rate = 0;
        m_shown = m_target;
    }
    setValue(m_shown);
}
