#pragma once

#include "Vector2.h"

class cTowerBase;

// What the towers-management tutorial asks of the hero slots of the mission
// screen (they register themselves with it). Points are screen points.
class iTutorialHeroSlots {
public:
    // The position of slot 1; false when there is no slot.
    virtual bool getFirstSlotPosition(Vector2& out) = 0;
    virtual float getSlotWidth() = 0;
    // Highlights the slot under the point for the tower (none off every slot).
    virtual void highlightSlotAt(const Vector2& point, const cTowerBase* tower) = 0;
    // A tower has been dropped into a slot since the collection began.
    virtual bool wasTowerDropped() = 0;

protected:
    ~iTutorialHeroSlots() = default;
};
