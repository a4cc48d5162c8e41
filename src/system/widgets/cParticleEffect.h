#pragma once

#include "guiObject.h"

#include "Vector2.h"

#include <memory>

namespace Engine {
class iXML;
}
class cEmitter;
class gfxSprite;

// A widget showing one effect of the particle catalogue at an anchored
// layout position ("name", "position", "anchor", "visible", "enable"),
// optionally only inside the opaque pixels of a child sprite "mask". The
// particle manager advances the effect also while the widget is hidden, so
// it is in mid-play when shown. An effect that cannot be spawned leaves a
// widget that draws nothing.
class cParticleEffect : public guiObject {
public:
    cParticleEffect(int id, Engine::iXML* node, const Vector2& offset, bool force);
    ~cParticleEffect() override;

    void draw() override;
    void setOrigin(const Vector2* origin) override;
    void setPosition(const Vector2* position) override;
    void reload() override {}
    virtual Vector2* getPosition() { return &m_position; }

    const cEmitter* getEmitter() const { return m_emitter.get(); }
    // Plays the effect again from its start.
    void restart();
    const gfxSprite* getMask() const { return m_mask.get(); }

private:
    void place();

    std::unique_ptr<cEmitter> m_emitter;
    std::unique_ptr<gfxSprite> m_mask;
    Vector2 m_position;
    Vector2 m_maskOffset;
    unsigned m_anchor = 0;
};
