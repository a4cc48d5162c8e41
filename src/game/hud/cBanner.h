#pragma once

#include "system/widgets/guiImage.h"

#include <memory>

class cEmitter;
class gfxFont;

// A picture with a caption and up to two particle effects, faded as one by
// the widget's colour. A banner starts hidden.
//
// Layout: the image keys; children "caption" (a font node), "particle" and
// "particle2" (each "name" and "delta"). On a holiday world the effect
// "feast<h>_<name>" is taken when it exists.
class cBanner : public guiImage {
public:
    cBanner(int id, Engine::iXML* node);
    // From the named child of the node; a missing child leaves an empty banner.
    cBanner(int id, Engine::iXML* node, const char* child);
    ~cBanner() override;

    void draw() override;
    void update(float) override {}
    // Restarts the particles.
    void reset() override;

    gfxFont* getCaption() const { return m_caption.get(); }
    cEmitter* getParticle(int index) const { return index == 0 ? m_particle.get() : m_particle2.get(); }

private:
    void load(Engine::iXML* node);
    void drawParticle(cEmitter* particle, const Vector2& delta, const Vector2& at);

    std::unique_ptr<gfxFont> m_caption;
    std::unique_ptr<cEmitter> m_particle;
    std::unique_ptr<cEmitter> m_particle2;
    Vector2 m_particleDelta;
    Vector2 m_particle2Delta;
};
