#pragma once

#include "guiText.h"

// A label whose alpha pulses between 1 and 0 at "speed" per second over its
// base colour ("color"); reset starts the pulse again from full alpha.
class guiTextUrgent : public guiText {
public:
    guiTextUrgent(int id, Engine::iXML* node, const char* child);

    void update(float dt) override;
    void reset() override;

    float getPulseAlpha() const { return m_alpha; }

private:
    float m_speed = 1.0f;
    float m_alpha = 1.0f;
    bool m_rising = true;
    uint32_t m_baseColor = 0xFFFFFFFFu;
};
