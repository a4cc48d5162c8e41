#pragma once

#include <memory>

class iNewYearView;
class iSantaEffect;

// What the timed offers and the winter feast give the mission screen. The
// application hands in the implementation (it lives with the seasonal
// events, above the mission); without one the mission has no offers, no
// sleigh and no New Year view.
class iMissionOffers {
public:
    virtual ~iMissionOffers() = default;
    // The bonus offer may be put to the player now.
    virtual bool isBonusOfferDue() = 0;
    virtual void startBonusOffer() = 0;
    // The world's eight prize boxes have just been collected.
    virtual void startChristmasOffer() = 0;
    // Null when its data cannot be read.
    virtual std::unique_ptr<iNewYearView> createNewYearView() = 0;
    virtual std::unique_ptr<iSantaEffect> createSantaEffect() = 0;
};
