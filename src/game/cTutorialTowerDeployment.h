#pragma once

#include "cTutorial.h"

#include <map>
#include <memory>

class cCountDown;
class cTowerBase;
class gfxAnimation2;

// Tutorial 0: a hand picks a ghost tower out of the towers bar's first slot
// and drags it to a free tower place, again and again, until the player has
// built a tower. A touch hides the demonstration; it starts over once the
// screen has been left alone for "timeout" seconds.
//
// "help/tutorial.xml", section "tower_deployment": "speed" (pixels per
// update), "timeout" (seconds), "source_delta" (from the slot's tip anchor),
// "default_target" and the child "targets" (children with "number_of_world"
// and "target": a tower place of that world, in map coordinates), the strip
// animation "pointer" (frames from open hand to grip).
class cTutorialTowerDeployment : public cTutorial {
public:
    enum ePhase : int { PHASE_GRIP = 0, PHASE_MOVE = 1, PHASE_RELEASE = 2, PHASE_WAIT = 3, PHASE_RESTART = 4 };

    explicit cTutorialTowerDeployment(Engine::iXML* document);
    ~cTutorialTowerDeployment() override;

    void update(float dt) override;
    void draw() override;

    // The map point the hand drags to in the world of that number.
    Vector2 getTargetFor(int worldNumber) const;
    int getPhase() const { return m_phase; }
    bool isVisible() const { return m_visible; }
    const Vector2& getHand() const { return m_hand; }
    const Vector2& getSource() const { return m_source; }
    const cTowerBase* getGhost() const { return m_ghost.get(); }
    float getSpeed() const { return m_speed; }

private:
    void begin();
    void advance(float dt);
    void playPointer(bool backwards);
    bool isPointerPlaying() const;

    float m_speed = 50.0f;
    float m_timeout = 0.0f;
    bool m_visible = true;
    int m_phase = PHASE_GRIP;
    Vector2 m_hand;
    Vector2 m_source;
    Vector2 m_target;
    Vector2 m_sourceDelta;
    Vector2 m_defaultTarget;
    std::map<unsigned, Vector2> m_targets;
    std::unique_ptr<gfxAnimation2> m_pointer;
    std::unique_ptr<cTowerBase> m_ghost;
    std::unique_ptr<cCountDown> m_countDown;
};
