#pragma once

#include "cTutorial.h"

#include <memory>

class cCountDown;
class cTowerBase;
class gfxAnimation2;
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
    enum ePhase : int { PHASE_GRIP = 0, PHASE_MOVE = 1, PHASE_RELEASE = 2, PHASE_WAIT = 3, PHASE_RESTART = 4 };
    // Far off every slot: the highlight test there switches every highlight off.
    static constexpr float kNowhere = -100.0f;

    explicit cTutorialTowersManagement(Engine::iXML* document);
    ~cTutorialTowersManagement() override;

    void update(float dt) override;
    void draw() override;

    int getPhase() const { return m_phase; }
    bool isVisible() const { return m_visible; }
    const Vector2& getHand() const { return m_hand; }
    const Vector2& getTarget() const { return m_target; }

private:
    static iTutorialHeroSlots* slots();
    void begin(iTutorialHeroSlots& heroSlots);
    void advance(float dt, iTutorialHeroSlots& heroSlots);
    void playPointer(bool backwards);
    Vector2 sourceOnScreen() const;

    float m_speed = 50.0f;
    float m_timeout = 0.0f;
    bool m_visible = true;
    int m_phase = PHASE_GRIP;
    Vector2 m_hand;
    Vector2 m_source; // map point of the chosen tower
    Vector2 m_target;
    Vector2 m_targetDelta;
    std::unique_ptr<gfxAnimation2> m_pointer;
    std::unique_ptr<cTowerBase> m_ghost;
    std::unique_ptr<cCountDown> m_countDown;
};
