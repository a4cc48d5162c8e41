#pragma once

#include "system/widgets/guiText.h"

#include <memory>

class cGlow;

// A label showing an integer that counts towards each new value over
// "speed" seconds (whatever the difference), with an optional pulsing green
// glow. The shown number is the current value rounded up.
class cAnimatedText : public guiText {
public:
    // From the named child (a missing child leaves a label without font or glow).
    cAnimatedText(int id, Engine::iXML* node, const char* child);
    // From the node itself.
    cAnimatedText(int id, Engine::iXML* node);
    ~cAnimatedText() override;

    void draw() override;
    void update(float dt) override;
    bool isFinished() override;
    virtual void setValue(int target, bool immediate);
    virtual Vector2 getPosition(Vector2& out) const;
    virtual void setGlow(bool on);

    int getTarget() const { return m_target; }
    float getValue() const { return m_value; }

private:
    void readSettings(Engine::iXML* node);
    void rewrite();

    float m_speed = 1.0f;
    float m_rate = 0.0f;
    float m_value = 0.0f;
    int m_target = 0;
    float m_countTime = 0.0f; // seconds into the count in progress
    std::unique_ptr<cGlow> m_glow;
};
