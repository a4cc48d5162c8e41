#pragma once

#include "Vector2.h"

#include <cstdint>
#include <memory>

namespace Engine {
class iXML;
}
class cMatrix;
class gfxAnimation2;

// An animated decoration on a unit (rotor, flag, exhaust) that turns with it.
class cAnimParts {
public:
    // One child of the prototype's "animations"; plays from the start.
    explicit cAnimParts(Engine::iXML* node);
    virtual ~cAnimParts();
    cAnimParts(const cAnimParts&) = delete;
    cAnimParts& operator=(const cAnimParts&) = delete;

    void setColor(uint32_t argb);
    void setTransform(const Vector2& unitPosition, float unitAngle, const cMatrix& unitTransform);
    void draw();
    void update(float dt);

    const Vector2& getWorldPosition() const { return m_worldPosition; }

private:
    std::unique_ptr<gfxAnimation2> m_animation;
    float m_angle = 0.0f;
    Vector2 m_offset;
    Vector2 m_worldPosition;
};
