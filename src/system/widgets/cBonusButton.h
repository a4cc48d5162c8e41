#pragma once

#include "guiButton.h"

#include <functional>

// A bonus star: once shown it waits "delay" seconds, then flies in a
// straight line to "to_pos" in "fly_time" seconds while scaling to
// "to_scale", playing "zvezda_fly" once, lands on the target (never past
// it) and hides itself on its next update, telling its owner through the
// arrival hook.
//
// The flight starts from the last point given to setPosition ((0, 0) until
// the owner places the button), not from the layout position. Delay and
// flight time are spent once: shown again after it arrived, the button
// hides itself again and calls the hook on its next update.
class cBonusButton : public guiButton {
public:
    cBonusButton(int id, Engine::iXML* node, const char* child);
    cBonusButton(int id, Engine::iXML* node);
    ~cBonusButton() override;

    void draw() override;
    void update(float dt) override;
    // Puts every sprite at the point (the pressed one without its offset)
    // and starts the flight from there.
    void setPosition(const Vector2* position) override;

    // Called at every arrival (the mission screen's star counter).
    void setArrivalHook(std::function<void()> hook) { m_onArrived = std::move(hook); }

    const Vector2& getFlyPosition() const { return m_flyPos; }
    float getScale() const { return m_scale; }
    float getDelay() const { return m_delay; }
    float getFlyTime() const { return m_flyTime; }

protected:
    void readSettings(Engine::iXML* node);

    Vector2 m_toPos;
    Vector2 m_flyPos;
    float m_delay = 0;
    float m_flyTime = 0;
    float m_scale = 1.0f;
    float m_toScale = 1.0f;
    bool m_soundPlayed = false;
    std::function<void()> m_onArrived;
};
