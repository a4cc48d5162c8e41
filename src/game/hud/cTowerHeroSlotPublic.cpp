/*
 * Forwards a new position to the current sprite alone; a null position or no sprite changes
 * nothing.
 */
#include "cTowerHeroSlotPublic.h"

#include "system/render/gfxSprite.h"

cTowerHeroSlotPublic::cTowerHeroSlotPublic(int id, Engine::iXML* node) : cTowerSlot(id, node) {}

cTowerHeroSlotPublic::~cTowerHeroSlotPublic() = default;

void cTowerHeroSlotPublic::setPosition(const Vector2* position)
{
    if (position && m_current)
        m_current->setPosition(*position);
}
