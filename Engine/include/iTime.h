#pragma once

#include "cSingleton.h"

namespace Engine {

// The frame timer. Times are in seconds.
class iTime : public cSingleton<iTime> {
public:
    ~iTime() override = default;

    // Measures the frame, sleeps to hold the maximum frame rate and clamps the
    // frame time to 1 / minimum frame rate.
    virtual void update() = 0;
    // This frame and the next one both yield a zero frame time.
    virtual void resetFrame() = 0;
    virtual float getScaledDelta() const = 0;
    virtual float getDelta() const = 0;
    virtual float getTimeScale() const = 0;
    virtual void setTimeScale(float scale) = 0;
    virtual float getMinFps() const = 0;
    virtual void setMinFps(float fps) = 0;
    virtual float getFps() const = 0;
    // Seconds since the timer was made, paused time included. Double so that
    // differences stay exact over long runs.
    virtual double getTotalTime() const = 0;
    // Answers the flag and clears it.
    virtual bool isRenderDue() = 0;
    // Stores the flag and answers the previous value.
    virtual bool setRenderDue(bool due) = 0;
};

} // namespace Engine
