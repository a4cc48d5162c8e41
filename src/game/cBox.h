#pragma once

#include "Vector2.h"

#include <cstdint>
#include <memory>

namespace Engine {
class iXML;
}
class gfxAnimation2;
class gfxSprite;

// The damage effect the base shows by its share of lives left (the shell's
// burn effect, made from "burn_box" of "game/game.xml", fits it).
class iBurnEffect {
public:
    virtual ~iBurnEffect() = default;
    virtual void setLevel(float level) = 0;
    virtual void setPosition(const Vector2& position) = 0;
    virtual void draw() = 0;
};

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
    void setBurnEffect(std::unique_ptr<iBurnEffect> burn);

    // Lives / start lives. A drop starts a blinking sequence unless one runs.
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
    std::unique_ptr<iBurnEffect> m_burn;
};
