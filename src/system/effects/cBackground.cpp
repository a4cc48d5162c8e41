/*
 * Owns the particle emitters that a layout lists under its "particles" child, and draws them
 * together. load replaces the whole set, placing each emitter and storing it under its id, or its
 * name when it has no id. draw and find then work on that stored set until the next load or clear.
 */
#include "cBackground.h"

#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxObject.h"

#include "converters.h"
#include "iXML.h"

cBackground::cBackground() = default;

cBackground::~cBackground()
{
    clear();
}

void cBackground::load(Engine::iXML* node, const Vector2* offset, bool force)
{
    // Runs before the node is checked, so loading a null node or one without particles leaves the
    // background empty.
    clear();
    Engine::iXML* particles = nullptr;
    if (!node || !node->getChild("particles", particles) || !particles)
        return;
    for (int i = 0; i < particles->getChildCount(); ++i) {
        Engine::iXML* child = nullptr;
        if (!particles->getChildAt(i, child) || !child)
            continue;
        std::string name, id;
        Engine::stringToNarrow(name, child->getAttribute("name"));
        Engine::stringToNarrow(id, child->getAttribute("id"));
        if (name.empty())
            continue;
        uint32_t anchor = 0;
        Vector2 position;
        if (!child->getAttribute("anchor").empty())
            Engine::stringToUInt(anchor, child->getAttribute("anchor"));
        if (!child->getAttribute("position").empty())
            Engine::stringToVector2(position, child->getAttribute("position"));
        // The offset is added before anchoring, so it shifts the position as written in the
        // layout. Anchor 0 skips the anchoring and keeps the coordinates as they are.
        if (offset) {
            position.x += offset->x;
            position.y += offset->y;
        }
        if (anchor != 0)
            gfxObject::anchorPointInView(int(anchor), position.x, position.y);
        if (!g_explodingManager)
            continue;
        std::unique_ptr<cEmitter> emitter(g_explodingManager->spawnExternal(name.c_str(), &position, force));
        if (!emitter)
            continue;
        std::string key = id.empty() ? name : id;
        // The count appended to a taken key can itself be taken (an id that
        // ends in digits): count on until the key is free, so no emitter is
        // dropped or left running unowned.
        if (m_emitters.count(key)) {
            const std::string base = key;
            // With "fire" and "fire2" stored, another "fire" starts at 2, finds "fire2" taken and
            // becomes "fire3".
            size_t n = m_emitters.size();
            do
                key = base + std::to_string(n++);
            while (m_emitters.count(key));
        }
        m_emitters.emplace(std::move(key), std::move(emitter));
    }
}

void cBackground::draw()
{
    for (auto& [key, emitter] : m_emitters)
        emitter->draw(-1);
}

void cBackground::clear()
{
    // Each external emitter leaves the manager's list as it is deleted.
    m_emitters.clear();
}

// Null for an unknown key. The background keeps ownership, so the pointer must not be used after
// the next load or clear.
const cEmitter* cBackground::find(const std::string& key) const
{
    const auto it = m_emitters.find(key);
    return it == m_emitters.end() ? nullptr : it->second.get();
}
