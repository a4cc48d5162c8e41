#pragma once

namespace Engine {
class iXML;
}

// Makes whatever is drawn between begin and end pulse with a coloured light:
// the second texture stage adds a constant colour that swells and fades with
// a sine (k = sin(phase) / 2 + 1/2 of the colour). Begin and end flush the
// quad renderer, so every glowing thing costs its own draw call. The device
// sees a glow's colour only in its begin: glows drawn in one frame each show
// their own phase.
class cGlow {
public:
    // "color" (black when absent) and "speed" (radians a second, 3).
    explicit cGlow(Engine::iXML* node);
    cGlow(float red, float green, float blue);
    virtual ~cGlow();
    cGlow(const cGlow&) = delete;
    cGlow& operator=(const cGlow&) = delete;

    void begin();
    void end();
    void update(float dt);
    // Enabling restarts the pulse at phase 0.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // The colour added at the current phase (packed ARGB).
    unsigned getFactor() const { return m_factor; }

private:
    void refreshFactor();

    bool m_enabled = false;
    float m_phase = 0.0f;
    float m_speed = 3.0f;
    float m_red = 0.0f, m_green = 0.0f, m_blue = 0.0f;
    unsigned m_factor = 0xFF000000u;
};
