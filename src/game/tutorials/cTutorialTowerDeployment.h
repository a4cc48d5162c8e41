#pragma once

#include "cTutorial.h"
#include "cTutorialHandDemo.h"

#include <map>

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
    using enum cTutorialHandDemo::ePhase;

    explicit cTutorialTowerDeployment(Engine::iXML* document);
    ~cTutorialTowerDeployment() override;

    void update(float dt) override;
    void draw() override;

    // The map point the hand drags to in the world of that number.
    Vector2 getTargetFor(int worldNumber) const;
    int getPhase() const { return m_hand.getPhase(); }
    bool isVisible() const { return m_hand.isVisible(); }
    const Vector2& getHand() const { return m_hand.getHand(); }
    const Vector2& getSource() const { return m_source; }
    const cTowerBase* getGhost() const { return m_hand.getGhost(); }
    float getSpeed() const { return m_hand.getSpeed(); }

private:
    void begin();
    // The place of the current world's target as the camera shows it now.
    Vector2 targetOnScreen() const;

    Vector2 m_source;
    Vector2 m_sourceDelta;
    Vector2 m_defaultTarget;
    std::map<unsigned, Vector2> m_targets;
    cTutorialHandDemo m_hand;
};
