#pragma once

#include "Vector2.h"

#include <map>
#include <memory>
#include <string>

namespace Engine {
class iXML;
}
class cEmitter;

// The animated part of a screen's background: the particle effects its
// layout lists under "particles" (children with "name", "id", "anchor",
// "position"), each spawned once at its anchored point as an emitter this
// object owns, advanced by the particle manager and drawn with the screen.
class cBackground {
public:
    cBackground();
    ~cBackground();
    cBackground(const cBackground&) = delete;
    cBackground& operator=(const cBackground&) = delete;

    // Replaces whatever was loaded. The offset (may be null) is added to
    // every position; force passes on to the particle manager.
    virtual void load(Engine::iXML* node, const Vector2* offset, bool force);
    virtual void draw();
    virtual void update(float) {}
    virtual void clear();

    size_t getCount() const { return m_emitters.size(); }
    const cEmitter* find(const std::string& key) const;

private:
    std::map<std::string, std::unique_ptr<cEmitter>> m_emitters;
};
