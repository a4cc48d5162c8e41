/*
 * Forwards every call to the hero slots and returns their answers unchanged.
 */
#include "cHeroSlotsLesson.h"

#include "game/hud/cHeroSlots.h"

bool cHeroSlotsLesson::getFirstSlotPosition(Vector2& out)
{
    return m_slots.getFirstSlotPosition(out);
}

float cHeroSlotsLesson::getSlotWidth()
{
    return m_slots.getSlotWidth();
}

void cHeroSlotsLesson::highlightSlotAt(const Vector2& point, const cTowerBase* tower)
{
    // The slots take the tower before the point, the reverse of this method's parameters.
    m_slots.highlightSlotAt(tower, point);
}

bool cHeroSlotsLesson::wasTowerDropped()
{
    return m_slots.wasTowerDropped();
}
