/*
 * Adds a price label, a money check and a glow to a button. setPrice composes the label text, and
 * draw places it relative to the current sprite. With the money check on, draw also sets the
 * enabled state afresh, so a change made from outside lasts only until the next draw.
 */
#include "cPriceButton.h"
#include "system/render/layoutNodes.h"

#include "game/state/cGameState.h"
#include "system/render/cGlow.h"
#include "system/render/gfxFont.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iXML.h"

cPriceButton::cPriceButton(int id, Engine::iXML* node, const char* child) : guiButton(id, node, child)
{
    loadPrice(childOf(node, child));
}

cPriceButton::cPriceButton(int id, Engine::iXML* node) : guiButton(id, node)
{
    loadPrice(node);
}

cPriceButton::~cPriceButton() = default;

void cPriceButton::loadPrice(Engine::iXML* node)
{
    if (Engine::iXML* price = childOf(node, "price")) {
        m_priceFont = std::make_unique<gfxFont>(price);
        m_textBefore = price->getAttribute("string_before");
        m_textAfter = price->getAttribute("string_after");
    }
    // Made even without a "price" child, so a button with no label can still glow.
    m_glow = std::make_unique<cGlow>(0.5f, 0.9f, 0.5f);
}

bool cPriceButton::moneyCovers(int price)
{
    const cGameState* state = cGameState::getInstance();
    // Equality is enough: 100 money covers a price of 100. Without a game state no price is
    // covered, not even 0.
    return state && state->getMoney() >= price;
}

// Reads m_current unchecked, so the caller must know that there is a sprite, as draw does.
Vector2 cPriceButton::anchoredSpritePoint() const
{
    Vector2 p = *m_current->getPosition() + m_origin;
    m_current->applyAnchor(&p);
    return p;
}

void cPriceButton::draw()
{
    if (m_glow)
        m_glow->begin();
    if (m_checkMoney) {
        m_enabled = moneyCovers(m_price);
        // Comes before the base draw so that the picture matches the new enabled state in the same
        // frame.
        updateSprite();
    }
    guiButton::draw();
    if (m_current && m_priceFont) {
        const Vector2 at = anchoredSpritePoint() + *m_priceFont->getPosition();
        m_priceFont->drawAt(&at);
    }
    if (m_glow)
        m_glow->end();
}

void cPriceButton::update(float dt)
{
    guiButton::update(dt);
    if (m_glow)
        m_glow->update(dt);
}

std::wstring cPriceButton::priceText(const gfxFont& font) const
{
    std::wstring before, after;
    font.localize(before, m_textBefore);
    font.localize(after, m_textAfter);
    return before + std::to_wstring(m_price) + after;
}

void cPriceButton::setPrice(int value)
{
    m_price = value > 0 ? value : 0;
    if (m_priceFont)
        m_priceFont->setText(priceText(*m_priceFont));
}

void cPriceButton::setGlow(bool on)
{
    if (m_glow)
        m_glow->setEnabled(on);
}

bool cPriceButton::isGlowing() const
{
    return m_glow && m_glow->isEnabled();
}

void cPriceButton::getTopCenter(Vector2& point) const
{
    if (!m_current)
        return;
    const auto hotspot = m_current->getHotspot();
    // Position minus hotspot is the sprite's top left corner. At (200, 300) with hotspot (37, 40)
    // and width 75, half the width is cut to 37, which gives (200, 260) before anchor and origin.
    Vector2 p = *m_current->getPosition() - Vector2(float(hotspot.x), float(hotspot.y)) +
        Vector2(float(int(float(m_current->getWidth()) * 0.5f)), 0.0f);
    m_current->applyAnchor(&p);
    point = p + m_origin;
}
