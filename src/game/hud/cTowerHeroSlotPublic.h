#pragma once

#include "cTowerSlot.h"

// The per-kind button inside a hero slot: a tower slot whose placing moves
// only the picture it shows, so that the slot can lay it out as it goes.
class cTowerHeroSlotPublic : public cTowerSlot {
public:
    cTowerHeroSlotPublic(int id, Engine::iXML* node);
    ~cTowerHeroSlotPublic() override;

    void setPosition(const Vector2* position) override;
};
