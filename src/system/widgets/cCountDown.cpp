/*
 * Counts down until the remaining time is 0 or less: 0.01 left minus 0.016 ends at -0.006.
 */
#include "cCountDown.h"

bool cCountDown::update(float dt)
{
    if (m_remaining > 0.0f)
        m_remaining -= dt;
    return m_remaining <= 0.0f;
}
