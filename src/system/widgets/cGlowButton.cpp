/*
 * Draws a push button inside a glow effect, whose green part outweighs red and blue. Update
 * advances the glow along with the button, and setGlow switches it.
 */
#include "cGlowButton.h"

#include "system/render/cGlow.h"
#include "system/render/gfxSprite.h"

namespace {
constexpr float kGlowRed = 0.5f, kGlowGreen = 0.9f, kGlowBlue = 0.5f;
}

cGlowButton::cGlowButton(int id, Engine::iXML* node, const char* child)
    : guiButton(id, node, child), m_glow(std::make_unique<cGlow>(kGlowRed, kGlowGreen, kGlowBlue))
{
}

cGlowButton::~cGlowButton() = default;

void cGlowButton::draw()
{
    // The button's drawing has to stay between begin and end for the glow to apply to it.
    m_glow->begin();
    guiButton::draw();
    m_glow->end();
}

void cGlowButton::update(float dt)
{
    guiButton::update(dt);
    m_glow->update(dt);
}

void cGlowButton::setGlow(bool glow)
{
    m_glow->setEnabled(glow);
}

void cGlowButton::getCenter(Vector2* out) const
{
    if (!m_current || !out)
        return;
    // A copy is anchored, so the sprite's own position stays unchanged.
    Vector2 at = *m_current->getPosition();
    m_current->applyAnchor(&at);
    *out = at + m_origin;
}
