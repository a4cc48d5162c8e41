#pragma once

#include "Vector2.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
class gfxSprite;

// Fading ground decals: wrecks of destroyed units and track marks of moving
// ones. Each name is a child of "game/dissolvings.xml" with sprite keys and
// "timeout" (seconds until faded, default 3); the root's "max_count"
// (default 10) caps the decals alive at once, and new ones past it are
// dropped, so a long fight never piles up decals.
class cDissolvingManager {
public:
    cDissolvingManager();
    virtual ~cDissolvingManager();
    cDissolvingManager(const cDissolvingManager&) = delete;
    cDissolvingManager& operator=(const cDissolvingManager&) = delete;

    // Angle in radians. Nothing for an unknown name or when the list is full.
    void add(const Vector2& position, float angle, const std::string& name);
    void update(float dt);
    void draw();
    void clear();

    size_t getCount() const { return m_dissolvings.size(); }
    unsigned getMaxCount() const { return m_maxCount; }
    // The alpha of decal i (list order), for tests and the editor.
    float getAlpha(size_t i) const { return i < m_dissolvings.size() ? m_dissolvings[i].alpha : 0.0f; }

private:
    struct sPrototype {
        std::unique_ptr<gfxSprite> sprite;
        float fadeRate = 1.0f / 3.0f;
    };
    struct sDissolving {
        float alpha;
        gfxSprite* sprite;
        float fadeRate;
        float x, y;
        float angle;
    };

    sPrototype* findPrototype(const std::string& name);

    Engine::iXML* m_root = nullptr;
    unsigned m_maxCount = 10;
    std::map<std::string, sPrototype> m_prototypes;
    std::vector<sDissolving> m_dissolvings;
};
