/*
 * Draws an image with an optional caption and up to two particle effects, all placed relative to
 * one anchored point. load builds these parts from the node's children, and each one may be
 * absent. The banner's colour is passed on at every draw, so changing its alpha fades image and
 * caption together, while the particles switch on and off.
 */
#include "cBanner.h"

#include "game/state/cGameState.h"
#include "game/world/cWorld.h"
#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxFont.h"
#include "system/render/gfxSprite.h"
#include "system/render/layoutNodes.h"

#include "converters.h"
#include "iXML.h"

#include <string>

namespace {

// The holiday variant first, when the current world has a holiday and the
// catalogue knows that effect.
cEmitter* spawnBannerEffect(Engine::iXML* node, Vector2& delta)
{
    std::string name;
    Engine::stringToNarrow(name, node->getAttribute("name"));
    // The offset is handed back through delta even when no effect is spawned.
    Engine::stringToVector2(delta, node->getAttribute("delta"));
    if (name.empty() || !g_explodingManager)
        return nullptr;
    const cGameState* state = cGameState::getInstance();
    const unsigned holiday = state ? cWorld::getHolidayNumber(state->m_world) : 0;
    if (holiday != 0) {
        // Holiday 2 and the name "win" give "feast2_win"; when there is no such prototype, the
        // plain name is used.
        const std::string feast = "feast" + std::to_string(holiday) + "_" + name;
        if (g_explodingManager->findPrototype(feast.c_str()))
            return g_explodingManager->spawnExternal(feast.c_str(), nullptr, false);
    }
    return g_explodingManager->spawnExternal(name.c_str(), nullptr, false);
}

} // namespace

cBanner::cBanner(int id, Engine::iXML* node) : guiImage(id, node)
{
    load(node);
}

cBanner::cBanner(int id, Engine::iXML* node, const char* child) : guiImage(id, childOf(node, child))
{
    load(childOf(node, child));
}

cBanner::~cBanner() = default;

void cBanner::load(Engine::iXML* node)
{
    // Banners start hidden, even when there is no node to load from.
    setVisible(false);
    if (!node)
        return;
    if (Engine::iXML* caption = childOf(node, "caption"))
        m_caption = std::make_unique<gfxFont>(caption);
    // The banner owns the spawned emitter; a null result just leaves it without that effect.
    if (Engine::iXML* particle = childOf(node, "particle"))
        m_particle.reset(spawnBannerEffect(particle, m_particleDelta));
    if (Engine::iXML* particle = childOf(node, "particle2"))
        m_particle2.reset(spawnBannerEffect(particle, m_particle2Delta));
}

// Starts the effects over from the beginning; visibility and colour are not touched.
void cBanner::reset()
{
    for (cEmitter* particle : {m_particle.get(), m_particle2.get()})
        if (particle)
            particle->restart();
}

void cBanner::draw()
{
    if (!m_sprite)
        return;
    m_sprite->setColor(m_color);
    guiImage::draw();
    // applyAnchor adjusts this point in place, so it has to run before the caption and the
    // particles are positioned from it.
    Vector2 at = *m_sprite->getPosition() + m_origin;
    m_sprite->applyAnchor(&at);
    if (m_caption) {
        m_caption->setColor(m_color);
        const Vector2 p = at + *m_caption->getPosition();
        m_caption->drawAt(&p);
    }
    drawParticle(m_particle.get(), m_particleDelta, at);
    drawParticle(m_particle2.get(), m_particle2Delta, at);
}

void cBanner::drawParticle(cEmitter* particle, const Vector2& delta, const Vector2& at)
{
    // Particles have no colour of their own to fade: they show only while
    // the banner is more than half there.
    if (!particle || (m_color >> 24) < 128)
        return;
    // The emitter is moved at every draw, so it follows the banner. The top byte of the colour is
    // the alpha: 0x80 still draws, 0x7F does not.
    particle->moveTo(at + delta);
    particle->draw(-1);
}
