#pragma once

#include <cstdint>
#include <memory>

namespace Engine {
class iXML;
}
class gfxAnimation2;

// The flying part every unit has: active only for a prototype with an
// "aircraft" child, when it draws a tinted copy of the body as its shadow,
// the altitude below it.
class cAircraft {
public:
    cAircraft();
    virtual ~cAircraft();
    cAircraft(const cAircraft&) = delete;
    cAircraft& operator=(const cAircraft&) = delete;

    void load(Engine::iXML* prototype);
    void drawShadow(float x, float y, float angle);
    void update(float dt);

    bool isFlying() const { return m_state == kFlying; }
    float getAltitude() const { return m_currentAltitude; }
    float getLowestAltitude() const { return m_lowestAltitude; }

private:
    static constexpr int kInactive = 0;
    static constexpr int kFlying = 1;

    float m_currentAltitude = 0.0f;
    float m_altitude = 0.0f;
    float m_lowestAltitude = 0.0f;
    int m_state = kInactive;
    std::unique_ptr<gfxAnimation2> m_shadow;
};
