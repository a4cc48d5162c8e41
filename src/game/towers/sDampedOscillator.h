#pragma once

// A damped sine around a base value, between a start and an end time on its
// own clock (an end of 0: from the first step, without end). The towers'
// shake moves a gun's x position with it.
struct sDampedOscillator {
    float clock = 0.0f;
    float amplitude = 0.0f;
    float damping = 0.0f;
    float frequency = 0.0f;
    float base = 0.0f;
    float startTime = 0.0f;
    float endTime = 0.0f;
    float phaseTime = 0.0f;

    void setParams(float start, float end, float amplitudeValue, float dampingValue, float frequencyValue)
    {
        startTime = start;
        endTime = end;
        amplitude = amplitudeValue;
        damping = dampingValue;
        frequency = frequencyValue;
    }
    void setBase(float value) { base = value; }
    float getBase() const { return base; }
    bool isFinished() const { return clock > endTime; }
    // Advances the clock; inside the window the value swings around the base,
    // outside it is the base.
    float evaluate(float dt);
};
