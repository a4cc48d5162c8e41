/*
 * Steps a decaying sine whose phaseTime grows only inside the window, so each swing starts from
 * the base.
 */
#include "sDampedOscillator.h"

#include <cmath>

float sDampedOscillator::evaluate(float dt)
{
    clock += dt;
    if ((startTime <= clock && clock < endTime) || endTime == 0.0f) {
        phaseTime += dt;
        return base + amplitude * std::exp(-damping * phaseTime) * std::sin(frequency * phaseTime);
    }
    return base;
}
