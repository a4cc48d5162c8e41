#pragma once

#include "cProgressBase.h"

// A progress bar whose value travels to a new target in "speed" seconds.
class cAnimatedProgress : public cProgressBase {
public:
    void load(Engine::iXML* node) override;
    virtual void update(float dt);
    // Immediate: the bar shows v at once. Otherwise it starts towards v.
    virtual void setTarget(float value, bool immediate);

    float getShown() const { return m_shown; }
    float getTarget() const { return m_target; }
    bool isMoving() const { return m_rate != 0.0f; }

private:
    float m_speed = 1.0f;
    float m_rate = 0;
    float m_shown = 0;
    float m_target = 0;
};
