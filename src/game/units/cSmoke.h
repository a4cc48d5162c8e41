#pragma once

#include "Vector2.h"

#include <memory>

namespace Engine {
class iXML;
}
class cEmitter;
class cMatrix;

// A particle effect that follows a unit at an offset (engine smoke, exhaust).
// The smoke owns its emitter: the effects manager deletes its own emitters
// when they finish or when it is cleared, which a smoke could not notice.
class cSmoke {
public:
    // One child of the prototype's "smokes"; without an effects manager, or
    // an effect of that name, the smoke shows nothing.
    explicit cSmoke(Engine::iXML* node);
    virtual ~cSmoke();
    cSmoke(const cSmoke&) = delete;
    cSmoke& operator=(const cSmoke&) = delete;

    void follow(const Vector2& unitPosition, const cMatrix& unitTransform);
    void draw();

    bool hasEmitter() const { return m_emitter != nullptr; }
    const Vector2& getFollowPoint() const { return m_point; }

private:
    Vector2 m_offset;
    Vector2 m_point;
    std::unique_ptr<cEmitter> m_emitter;
};
