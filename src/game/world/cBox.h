#pragma once

#include "Vector2.h"

#include <cstdint>
#include <memory>

namespace Engine {
class iXML;
}
class cBurn;
class gfxAnimation2;
class gfxSprite;

// The player's base at the end of the paths: it blinks after each lost life,
// burns more as lives run out and shows ruins when none is left.
class cBox {
public:
    cBox();
    virtual ~cBox();

    // From the "base" child of a mission's background node ("count",
    // "timeout", the "box" and "ruins" animations, the "overlay" sprite),
    // moved by the offset. Without "base" nothing is drawn.
    void load(const Engine::iXML& background, const Vector2& offset);

    // Lives / start lives. A drop starts a blinking sequence unless one runs;
    // the burn effect ("burn_box" of "game/game.xml") shows the level.
    void setLevel(float level);
    float getLevel() const { return m_level; }
    void update(float dt);
    void draw();
    void setColor(uint32_t argb);

    bool isBlinking() const { return m_blinkState != 0; }
    float getOverlayAlpha() const { return m_overlayAlpha; }
    bool isLoaded() const { return m_box != nullptr; }

private:
    int m_blinkState = 0; // 0 still, 1 fading in, 2 fading out
    int m_halfBlinksLeft = 0;
    int m_blinkCount = 0;
    float m_blinkTimer = 0.0f;
    float m_blinkHalfPeriod = 0.0f;
    float m_overlayAlpha = 0.0f;
    float m_level = 1.0f;
    std::unique_ptr<gfxAnimation2> m_ruins;
    std::unique_ptr<gfxAnimation2> m_box;
    std::unique_ptr<gfxSprite> m_overlay;
    std::unique_ptr<cBurn> m_burn;
};
