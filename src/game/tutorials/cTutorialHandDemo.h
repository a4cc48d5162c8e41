#pragma once

#include "Vector2.h"

#include <memory>

namespace Engine {
class iXML;
}
class cCountDown;
class cPanZoom;
class cTowerBase;
class gfxAnimation2;

// The hand of the drag lessons: it grips a ghost tower, carries it to the
// lesson's target, lets go, and starts over after the lesson's timeout. A
// touch hides it until then, so that the player's own drag is not covered.
// The lesson decides where the hand starts and where it goes; the target is
// asked for on every update, since the camera may move under it.
class cTutorialHandDemo {
public:
    enum ePhase : int { PHASE_GRIP = 0, PHASE_MOVE = 1, PHASE_RELEASE = 2, PHASE_WAIT = 3, PHASE_RESTART = 4 };
    enum eEvent : int { EVENT_NONE, EVENT_ARRIVED, EVENT_RESTARTED };

    cTutorialHandDemo();
    ~cTutorialHandDemo();
    cTutorialHandDemo(const cTutorialHandDemo&) = delete;
    cTutorialHandDemo& operator=(const cTutorialHandDemo&) = delete;

    // From a lesson's section: "speed" (screen pixels an update), "timeout"
    // (seconds before starting over) and the strip animation "pointer"
    // (frames from open hand to grip; without it no hand is drawn and every
    // grip and release is immediate).
    void configure(Engine::iXML* section);
    // Grips at `hand` (screen), carrying `ghost` (may be null).
    void start(const Vector2& hand, std::unique_ptr<cTowerBase> ghost);
    // The player touched the screen: out of sight until the timeout has passed.
    void hide();
    // `target`: where the hand goes (screen); `from`: where it grips again
    // after the wait. The ghost follows the hand in the camera's world.
    eEvent update(float dt, const Vector2& target, const Vector2& from, const cPanZoom* camera);
    // The hand, and the ghost when the lesson shows it in this phase.
    void draw(bool withGhost, cPanZoom* camera) const;

    int getPhase() const { return m_phase; }
    bool isVisible() const { return m_visible; }
    const Vector2& getHand() const { return m_hand; }
    const cTowerBase* getGhost() const { return m_ghost.get(); }
    float getSpeed() const { return m_speed; }

private:
    void playPointer(bool backwards);
    bool isPointerPlaying() const;
    eEvent advance(float dt, const Vector2& target, const Vector2& from);

    float m_speed = 50.0f;
    bool m_visible = true;
    int m_phase = PHASE_GRIP;
    Vector2 m_hand;
    std::unique_ptr<gfxAnimation2> m_pointer;
    std::unique_ptr<cTowerBase> m_ghost;
    std::unique_ptr<cCountDown> m_countDown;
};
