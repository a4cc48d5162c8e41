#pragma once

#include "cTutorial.h"
#include "cTutorialHandDemo.h"

class iTutorialHeroSlots;

// Tutorial 2, in the hero-tower collection after a won mission: a hand
// drags a ghost of the most experienced tower into the first hero slot, with
// a blocking hint there, until the player has dropped a tower into a slot.
// It needs the mission screen's hero slots (cGame::getHeroSlots) and waits
// while there are none.
//
// "help/tutorial.xml", section "towers_management": "speed" (pixels per
// update), "target_delta", "timeout" (seconds), the strip animation
// "pointer".
class cTutorialTowersManagement : public cTutorial {
public:
    using enum cTutorialHandDemo::ePhase;
    // Far off every slot: the highlight test there switches every highlight off.
    static constexpr float kNowhere = -100.0f;

    explicit cTutorialTowersManagement(Engine::iXML* document);
    ~cTutorialTowersManagement() override;

    void update(float dt) override;
    void draw() override;

    int getPhase() const { return m_hand.getPhase(); }
    bool isVisible() const { return m_hand.isVisible(); }
    const Vector2& getHand() const { return m_hand.getHand(); }
    const Vector2& getTarget() const { return m_target; }

private:
    static iTutorialHeroSlots* slots();
    void begin(iTutorialHeroSlots& heroSlots);
    Vector2 sourceOnScreen() const;

    Vector2 m_source; // map point of the chosen tower
    Vector2 m_target;
    Vector2 m_targetDelta;
    cTutorialHandDemo m_hand;
};
