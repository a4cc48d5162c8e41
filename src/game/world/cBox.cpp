/*
 * Draws the player's base in its intact or ruined state, with a burn effect and a blinking overlay
 * on the intact one. load() builds the pictures and blink settings, setLevel() starts the blinking
 * when the level drops, and update() moves the overlay's alpha for draw() to use. Which state is
 * drawn depends on the lives in the game state, not on the level set here.
 */
#include "cBox.h"

#include "game/state/cGameState.h"
#include "levelFile.h"
#include "system/documents/gameDocument.h"

#include "iXML.h"
#include "system/effects/cBurn.h"
#include "system/render/gfxAnimation.h"

#include <algorithm>

namespace {

bool livesLeft()
{
    // Without a game state the base counts as standing.
    const cGameState* state = cGameState::getInstance();
    return !state || state->m_lives > 0;
}

} // namespace

cBox::cBox()
{
    readGameDocument("game/game.xml", [this](Engine::iXML& root) {
        Engine::iXML* stages = nullptr;
        if (root.getChild("burn_box", stages) && stages)
            m_burn = std::make_unique<cBurn>(stages);
    });
    // The fallback keeps m_burn non-null, because setLevel(), load() and draw() use it unchecked.
    if (!m_burn)
        m_burn = std::make_unique<cBurn>();
}
cBox::~cBox() = default;

void cBox::load(const Engine::iXML& background, const Vector2& offset)
{
    // Any running blink stops before the half period is replaced, so update() cannot divide by a
    // new period of zero.
    m_blinkState = 0;
    m_overlayAlpha = 0.0f;
    Engine::iXML* base = nullptr;
    if (!background.getChild("base", base) || !base)
        return;
    int count = 0;
    float timeout = 0.0f;
    levelFile::readInt(*base, "count", count);
    levelFile::readFloat(*base, "timeout", timeout);
    m_blinkCount = std::clamp(count, 0, 1000);
    m_blinkHalfPeriod = timeout > 0.0f ? timeout : 0.0f;

    m_ruins = std::make_unique<gfxAnimation2>(base, "ruins");
    m_ruins->setPosition(*m_ruins->getPosition() + offset);
    m_ruins->setPlaying(true);
    m_box = std::make_unique<gfxAnimation2>(base, "box");
    m_box->setPosition(*m_box->getPosition() + offset);
    m_box->setPlaying(true);
    sGfxRect rect = m_box->getRect();
    // The box picture is trimmed by one unit left and right, 0.5 at the top and 1 at the bottom: a
    // 64 by 64 rect at (0, 0) becomes 62 by 62.5 at (1, 0.5). Smaller rects stay whole, so no side
    // drops to zero or below.
    if (!rect.empty && rect.width > 2.0f && rect.height > 1.5f) {
        rect.x += 1.0f;
        rect.y += 0.5f;
        rect.width -= 2.0f;
        rect.height -= 1.5f;
        m_box->setRect(rect);
    }
    m_overlay = std::make_unique<gfxSprite>(base, "overlay");
    m_overlay->setPosition(*m_overlay->getPosition() + offset);
    {
        const Vector2 centre = *m_overlay->getPosition() +
                               Vector2(float(m_overlay->getWidth()) * 0.5f, float(m_overlay->getHeight()) * 0.5f);
        m_burn->setPosition(centre);
        m_burn->setLevel(1.0f);
    }
}

void cBox::setLevel(float level)
{
    // Without blinks or a fade time there is nothing to show (and no time to
    // divide by).
    if (m_blinkState == 0 && level < m_level && m_blinkCount > 0 && m_blinkHalfPeriod > 0.0f) {
        m_overlayAlpha = 0.0f;
        // Each blink is one fade in and one fade out, so a count of 3 gives 6 half blinks.
        m_halfBlinksLeft = m_blinkCount * 2;
        m_blinkState = 1;
        m_blinkTimer = m_blinkHalfPeriod;
    }
    m_level = level;
    m_burn->setLevel(level);
}

void cBox::update(float dt)
{
    if (m_ruins)
        m_ruins->update(dt);
    if (m_box)
        m_box->update(dt);
    if (m_blinkState == 0)
        return;
    m_blinkTimer -= dt;
    // The timer is clamped so that an overshooting step still gives an alpha within 0 to 1. With a
    // half period of 0.2 and 0.05 left, f is 0.25, so the overlay is at 0.75 when fading in and
    // 0.25 when fading out.
    const float f = std::max(m_blinkTimer, 0.0f) / m_blinkHalfPeriod;
    int next = 0;
    if (m_blinkState == 1) {
        m_overlayAlpha = 1.0f - f;
        next = 2;
    } else {
        m_overlayAlpha = f;
        next = 1;
    }
    if (m_blinkTimer <= 0.0f) {
        m_halfBlinksLeft -= 1;
        m_blinkTimer = m_blinkHalfPeriod;
        m_blinkState = m_halfBlinksLeft > 0 ? next : 0;
    }
}

void cBox::draw()
{
    if (!livesLeft()) {
        if (m_ruins)
            m_ruins->draw();
        return;
    }
    if (m_box)
        m_box->draw();
    if (m_blinkState != 0 && m_overlay) {
        m_overlay->setAlpha(m_overlayAlpha);
        m_overlay->draw();
    }
    m_burn->draw();
}

void cBox::setColor(uint32_t argb)
{
    if (m_ruins)
        m_ruins->setColor(argb);
    if (m_box)
        m_box->setColor(argb);
}
