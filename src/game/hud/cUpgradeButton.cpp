/*
 * Paints the icon first and the price button over it; the icon is placed relative to the button's
 * current sprite, so without one it is skipped.
 */
#include "cUpgradeButton.h"

#include "system/render/gfxAnimation.h"
#include "system/render/gfxSprite.h"

cUpgradeButton::cUpgradeButton(int id, Engine::iXML* node, const char* child) : cPriceButton(id, node, child) {}

cUpgradeButton::~cUpgradeButton() = default;

void cUpgradeButton::draw()
{
    if (m_icon && m_current) {
        const Vector2 at = anchoredSpritePoint() + *m_icon->getPosition();
        m_icon->setFrame(m_enabled ? 0 : 1);
        m_icon->drawAt(at.x, at.y);
    }
    cPriceButton::draw();
}
