/*
 * Draws decals that fade out linearly from full alpha. The first add of a name builds a prototype
 * from its XML child and caches it; each decal then holds only its place, its alpha and a pointer
 * to the prototype's shared sprite. Prototypes therefore have to outlive the decals, and they stay
 * until the manager is destroyed.
 */
#include "cDissolvingManager.h"

#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iFileManager.h"
#include "iResourceManager.h"
#include "iXML.h"
#include "log.h"

namespace {

constexpr const char* kFile = "game/dissolvings.xml";

} // namespace

cDissolvingManager::cDissolvingManager()
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (!files || !resources || !files->isExist(kFile)) {
        Engine::log("(EE) file '%s' not found", kFile);
        return;
    }
    m_root = resources->getXML(kFile);
    if (m_root && !m_root->getAttribute("max_count").empty())
        Engine::stringToUInt(m_maxCount, m_root->getAttribute("max_count"));
}

cDissolvingManager::~cDissolvingManager()
{
    // Decals go first because they point into the prototypes, and the XML is released last, after
    // the sprites made from its nodes.
    m_dissolvings.clear();
    m_prototypes.clear();
    if (m_root)
        if (Engine::iResourceManager* resources = Engine::iResourceManager::getInstance())
            resources->release(kFile);
}

// Only successes are cached; an unknown name is looked up in the XML again on every call.
cDissolvingManager::sPrototype* cDissolvingManager::findPrototype(const std::string& name)
{
    const auto found = m_prototypes.find(name);
    if (found != m_prototypes.end())
        return &found->second;
    Engine::iXML* node = nullptr;
    if (!m_root || name.empty() || !m_root->getChild(name.c_str(), node) || !node)
        return nullptr;
    sPrototype prototype;
    prototype.sprite = std::make_unique<gfxSprite>(node);
    float timeout = 3.0f;
    if (!node->getAttribute("timeout").empty())
        Engine::stringToFloat(timeout, node->getAttribute("timeout"));
    // A decal without a positive lifetime would never fade (or fade by a
    // division by zero): it goes in the next update.
    prototype.fadeRate = timeout > 0.0f ? 1.0f / timeout : 1e9f;
    // Handing out a pointer into the map works because std::map never moves its elements on
    // insertion.
    return &m_prototypes.emplace(name, std::move(prototype)).first->second;
}

void cDissolvingManager::add(const Vector2& position, float angle, const std::string& name)
{
    // Tested before the lookup, so a full list costs no sprite loading.
    if (m_dissolvings.size() >= m_maxCount)
        return;
    sPrototype* prototype = findPrototype(name);
    if (!prototype)
        return;
    m_dissolvings.push_back({1.0f, prototype->sprite.get(), prototype->fadeRate, position.x, position.y, angle});
}

void cDissolvingManager::update(float dt)
{
    for (size_t i = 0; i < m_dissolvings.size();) {
        sDissolving& d = m_dissolvings[i];
        d.alpha -= d.fadeRate * dt;
        if (d.alpha <= 0.0f) {
            // The last decal fills the gap, which avoids shifting the rest but changes the order.
            // The index stays put so that the moved decal is updated in this pass too.
            d = m_dissolvings.back();
            m_dissolvings.pop_back();
        } else {
            ++i;
        }
    }
}

void cDissolvingManager::draw()
{
    for (const sDissolving& d : m_dissolvings) {
        // Decals of one name share a sprite, so the alpha has to be set again before each draw.
        d.sprite->setAlpha(d.alpha);
        d.sprite->drawTransformed(d.x, d.y, d.angle, 1.0f, 1.0f);
    }
}

void cDissolvingManager::clear()
{
    // The prototypes stay cached, so later decals reuse their sprites.
    m_dissolvings.clear();
}
