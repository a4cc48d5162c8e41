#pragma once

#include "cBonusActionBase.h"
#include "game/mission/iMissionOffers.h"

#include <memory>

class cBonusAction;
class cChristmasAction;

// The timed offers of the current player and what the winter feast shows
// in a mission, as the mission screen asks for them. The application owns
// it: it is made with the player's game state, stepped every frame and made
// anew for another player.
class cMissionOffers : public iMissionOffers {
public:
    explicit cMissionOffers(cBonusActionBase::tClock clock = {});
    ~cMissionOffers() override;

    // Steps both offers (the Christmas offer only while a game state exists).
    void update(float dt);

    bool isBonusOfferDue() override;
    void startBonusOffer() override;
    void startChristmasOffer() override;
    std::unique_ptr<iNewYearView> createNewYearView() override;
    std::unique_ptr<iSantaEffect> createSantaEffect() override;

    cBonusAction* getBonusAction() const { return m_bonus.get(); }
    cChristmasAction* getChristmasAction() const { return m_christmas.get(); }

private:
    std::unique_ptr<cBonusAction> m_bonus;
    std::unique_ptr<cChristmasAction> m_christmas;
};
