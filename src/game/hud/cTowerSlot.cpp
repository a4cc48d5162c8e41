/*
 * The slot reports its click on the press, and each draw first works out from the money whether it
 * is enabled, then picks the matching price font. Both fonts get their text in setPrice alone, so
 * a new price has to go through it or the two labels would differ.
 */
#include "cTowerSlot.h"
#include "system/render/layoutNodes.h"

#include "system/render/gfxFont.h"
#include "system/render/gfxSprite.h"

#include "cSoundManager.h"
#include "iXML.h"

cTowerSlot::cTowerSlot(int id, Engine::iXML* node, const char* child) : cPriceButton(id, node, child)
{
    loadSlot(childOf(node, child));
}

cTowerSlot::cTowerSlot(int id, Engine::iXML* node) : cPriceButton(id, node)
{
    loadSlot(node);
}

cTowerSlot::~cTowerSlot() = default;

void cTowerSlot::loadSlot(Engine::iXML* node)
{
    m_checkMoney = true;
    if (Engine::iXML* disabled = childOf(node, "price_disabled"))
        m_disabledFont = std::make_unique<gfxFont>(disabled);
}

void cTowerSlot::draw()
{
    if (m_checkMoney)
        m_enabled = moneyCovers(m_price);
    guiButton::draw();
    if (!m_current)
        return;
    gfxFont* font = m_enabled ? m_priceFont.get() : m_disabledFont.get();
    if (!font)
        return;
    const Vector2 at = anchoredSpritePoint() + *font->getPosition();
    font->drawAt(&at);
}

bool cTowerSlot::onMouseButton(bool down)
{
    // The pressed state changes only under the pointer, in both directions, but a release returns
    // false: the press has already counted as the click.
    if (m_hover)
        m_pressed = down;
    if (m_hover && down) {
        if (m_clickSound)
            if (Engine::cSoundManager* sound = Engine::cSoundManager::getInstance())
                sound->playSoundResource(m_clickSound);
        updateSprite();
        return true;
    }
    updateSprite();
    return false;
}

void cTowerSlot::setPrice(int value)
{
    cPriceButton::setPrice(value);
    if (m_disabledFont)
        m_disabledFont->setText(priceText(*m_disabledFont));
}

// A sprite 80 wide drawn at (100, 500) gives (140, 500). Without a sprite the caller's point stays
// as it was.
void cTowerSlot::getTipAnchor(Vector2* point) const
{
    if (!m_current || !point)
        return;
    *point = anchoredSpritePoint() + Vector2(float(m_current->getWidth()) * 0.5f, 0.0f);
}
