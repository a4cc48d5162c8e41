/*
 * Runs one shared fade whose direction is the sign of its rate. Starting a fade loads the sprite
 * if needed, updateScreenFade moves the progress, and the alpha is worked out from both when
 * drawing.
 */
#include "screenFade.h"

#include "gfxRenderer.h"
#include "gfxSprite.h"
#include "system/documents/layoutDocuments.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct sFadeState {
    std::unique_ptr<gfxSprite> sprite;
    float progress = 0;
    float rate = 0;
    float maxAlpha = 1.0f;
    // The layout gave no picture: an untextured quad covers the screen.
    bool wholeScreen = false;
};

sFadeState& state()
{
    static sFadeState s;
    return s;
}

} // namespace

void loadScreenFade()
{
    sFadeState& s = state();
    if (s.sprite)
        return;
    Engine::iXML* layout = acquireLayout("common/fadeeffect.xml");
    s.sprite = std::make_unique<gfxSprite>(layout, "sprite");
    s.sprite->setColor(0);
    s.wholeScreen = s.sprite->getWidth() == 0 || s.sprite->getHeight() == 0;
    releaseLayout(&layout);
}

void fadeScreenOut(float seconds, float maxAlpha)
{
    loadScreenFade();
    sFadeState& s = state();
    // 0.5 seconds give a rate of 2 per second; zero or negative seconds give one so large that an
    // ordinary update ends the fade.
    s.rate = seconds > 0.0f ? 1.0f / seconds : 1e6f;
    if (s.progress >= 1.0f || s.progress < 0.0f)
        s.progress = 0.0f;
    s.maxAlpha = maxAlpha;
}

void fadeScreenIn(float seconds)
{
    loadScreenFade();
    sFadeState& s = state();
    s.rate = seconds > 0.0f ? -1.0f / seconds : -1e6f;
    // Progress 0, the state before any fade, also counts as finished, so a first fade-in starts
    // fully dark.
    if (s.progress > 1.0f || s.progress <= 0.0f)
        s.progress = 1.0f;
}

void updateScreenFade(float dt)
{
    sFadeState& s = state();
    s.progress += s.rate * dt;
}

float getScreenFadeAlpha()
{
    const sFadeState& s = state();
    if (!s.sprite || s.progress <= 0.0f)
        return 0.0f;
    const float q = std::min(s.progress, 1.0f);
    const float angle = q * 1.5707964f;
    // Half way, darkening has reached 0.71 of maxAlpha, while brightening is already down to 0.29.
    const float k = s.rate > 0.0f ? std::sin(angle) : 1.0f - std::cos(angle);
    return s.maxAlpha * k;
}

void drawScreenFade()
{
    sFadeState& s = state();
    if (!s.sprite || s.progress <= 0.0f)
        return;
    if (s.wholeScreen) {
        sGfxRect screen;
        screen.width = float(gfxRenderer::s_screenWidth);
        screen.height = float(gfxRenderer::s_screenHeight);
        screen.empty = false;
        s.sprite->setRect(screen);
        s.sprite->setPosition(Vector2(0, 0));
    }
    s.sprite->setAlpha(getScreenFadeAlpha());
    s.sprite->draw();
}

bool isScreenFadeVisible()
{
    return state().progress > 0.0f;
}

bool isScreenFadeDone()
{
    // Exactly 0 or 1 is not done, so a freshly reset fade is neither visible nor done.
    const float p = state().progress;
    return p < 0.0f || p > 1.0f;
}

void resetScreenFade()
{
    state() = sFadeState();
}

gfxSprite* getScreenFadeSprite()
{
    return state().sprite.get();
}
