#pragma once

#include "game/tutorials/iTutorialHeroSlots.h"

class cHeroSlots;

// The towers bar's hero slots as the towers-management lesson sees them:
// the lesson sits above the bar, so the mission screen hands it this view.
class cHeroSlotsLesson : public iTutorialHeroSlots {
public:
    explicit cHeroSlotsLesson(cHeroSlots& slots) : m_slots(slots) {}
    virtual ~cHeroSlotsLesson() = default;

    bool getFirstSlotPosition(Vector2& out) override;
    float getSlotWidth() override;
    void highlightSlotAt(const Vector2& point, const cTowerBase* tower) override;
    bool wasTowerDropped() override;

private:
    cHeroSlots& m_slots;
};
