/*
 * Animates one pop-up through growing, holding and fading. readPrefs fills the timings, start
 * rewinds the motion, and update must then run each frame until the state is hidden again. The
 * scale follows its own phase in every visible state, while the alpha depends on the state.
 */
#include "sGrowHoldFade.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kHalfPi = 1.57079633f;

void readTime(const Engine::iXML* prefs, const char* key, float& value, const char* fileName)
{
    const std::wstring& text = prefs->getAttribute(key);
    if (text.empty())
        return;
    // Starting from the current value means text that yields no number changes nothing.
    float read = value;
    Engine::stringToFloat(read, text);
    if (std::isfinite(read) && read > 0.0f)
        value = read;
    else
        Engine::log("(WW) %s: \"%s\" must be above 0; %g kept.", fileName, key, double(value));
}

} // namespace

void sGrowHoldFade::readPrefs(const Engine::iXML* prefs, const char* fileName)
{
    if (!prefs)
        return;
    const std::wstring& factor = prefs->getAttribute("scale_factor");
    if (!factor.empty()) {
        float read = scaleFactor;
        Engine::stringToFloat(read, factor);
        if (std::isfinite(read))
            scaleFactor = read;
    }
    // Each time divides a step: zero or less would never end or never start.
    readTime(prefs, "scale_time", scaleTime, fileName);
    readTime(prefs, "alpha_time_up", alphaTimeUp, fileName);
    readTime(prefs, "alpha_time_down", alphaTimeDown, fileName);
    readTime(prefs, "flat_time", flatTime, fileName);
}

void sGrowHoldFade::start()
{
    alpha = 0.0f;
    scale = 0.0f;
    phase = 0.0f;
    holdTimer = 0.0f;
    state = growing;
}

void sGrowHoldFade::update(float dt)
{
    if (state == hidden)
        return;
    // The phase is an angle: with scale_time 1 and factor 2 the scale reaches 1 at about 0.52, so
    // growth ends after 0.52 s, and the cap stops the sine from falling again after 1.57 s.
    phase = std::min(phase + dt / scaleTime, kHalfPi);
    scale = std::sin(phase) * scaleFactor;
    switch (state) {
    case growing:
        alpha += dt / alphaTimeUp;
        // A scale factor below 1 never reaches 1: the full grow ends it too.
        if (scale >= 1.0f || phase >= kHalfPi) {
            alpha = std::min(alpha, 1.0f);
            state = holding;
        }
        break;
    case holding:
        holdTimer += dt;
        if (holdTimer >= flatTime)
            state = fading;
        break;
    case fading:
        // Fading starts from the alpha that growth reached, so a dimmer sign disappears sooner.
        alpha -= dt / alphaTimeDown;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            state = hidden;
        }
        break;
    }
}
