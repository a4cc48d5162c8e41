#pragma once

#include "Vector2.h"

#include <cstdint>
#include <memory>

namespace Engine {
class iXML;
}
class gfxAnimation2;

// The picture of a gun with its recoil: a shot moves the picture along its
// barrel by `animation_delta` (forward; a negative delta kicks it back) and
// returns it, both at `animation_speed` units per second.
class cGunAnimated {
public:
    enum eState : int { STATE_IDLE = 0, STATE_OUT = 1, STATE_BACK = 2 };

    // The frame-strip animation from the gun element itself, playing.
    explicit cGunAnimated(Engine::iXML* gunElement);
    virtual ~cGunAnimated();
    cGunAnimated(const cGunAnimated&) = delete;
    cGunAnimated& operator=(const cGunAnimated&) = delete;

    // Starts a recoil unless one runs.
    void fire();
    void update(float dt);
    // At position + offset along the angle, turned by the angle.
    void draw(const Vector2& position, float angle, float scale);
    void setColor(uint32_t argb);

    int getState() const { return m_state; }
    float getOffset() const { return m_offset; }
    float getSpeed() const { return m_speed; }
    float getDelta() const { return m_delta; }

private:
    int m_state = STATE_IDLE;
    float m_offset = 0.0f;
    float m_speed = 25.0f;
    float m_delta = 2.0f;
    std::unique_ptr<gfxAnimation2> m_animation;
};
