#pragma once

namespace Engine {
class iXML;
}

// The motion of the big wave number and of the sign: the scale grows along a
// quarter sine towards `scaleFactor` the whole time, the alpha rises until
// the scale reaches 1, holds for `flatTime`, then falls to 0, which ends it.
struct sGrowHoldFade {
    enum { hidden = 0, growing = 1, holding = 2, fading = 3 };

    int state = hidden;
    float alpha = 0.0f;
    float scale = 0.0f;
    float phase = 0.0f;
    float holdTimer = 0.0f;
    float scaleFactor = 2.0f;
    float scaleTime = 1.0f;
    float alphaTimeUp = 1.0f;
    float alphaTimeDown = 1.0f;
    float flatTime = 1.0f;

    // "scale_factor", "scale_time", "alpha_time_up", "alpha_time_down",
    // "flat_time"; absent or unreadable keys keep their values, and times
    // that are not above 0 are refused with a warning.
    void readPrefs(const Engine::iXML* prefs, const char* fileName);
    void start();
    void update(float dt);
};
