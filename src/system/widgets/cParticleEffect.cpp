/*
 * Places one particle effect in a layout and draws it, either directly or through a stencil cut
 * from a mask sprite. The constructor reads the node and takes the emitter from the exploding
 * manager. Later changes of position or origin end in place(), which moves emitter and mask
 * together; draw() calls it too when the screen has changed. Without an emitter, placing and
 * drawing do nothing.
 */
#include "cParticleEffect.h"

#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"
#include "system/particles/gfxParticleHost.h"
#include "system/particles/sStencilMask.h"
#include "system/render/gfxObject.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iXML.h"

namespace {

bool readFlag(Engine::iXML& node, const char* name, bool fallback)
{
    // An absent or empty attribute gives the fallback. Otherwise value starts at 0, so text that
    // sets no number reads as false.
    if (node.getAttribute(name).empty())
        return fallback;
    int32_t value = 0;
    Engine::stringToInt(value, node.getAttribute(name));
    return value != 0;
}

} // namespace

cParticleEffect::cParticleEffect(int id, Engine::iXML* node, const Vector2& offset, bool force) : guiObject(id)
{
    if (!node)
        return;
    std::string name;
    Engine::stringToNarrow(name, node->getAttribute("name"));
    if (name.empty())
        return;
    if (!node->getAttribute("position").empty())
        Engine::stringToVector2(m_position, node->getAttribute("position"));
    if (!node->getAttribute("anchor").empty())
        Engine::stringToUInt(m_anchor, node->getAttribute("anchor"));
    m_visible = readFlag(*node, "visible", true);
    m_enabled = readFlag(*node, "enable", true);
    // The offset becomes part of m_position, so a later setPosition() replaces both together.
    m_position.x += offset.x;
    m_position.y += offset.y;
    if (g_explodingManager) {
        const Vector2 zero;
        // Spawned at the origin: the emitter's transform carries the placement.
        m_emitter.reset(g_explodingManager->spawnExternal(name.c_str(), &zero, force));
    }
    Engine::iXML* mask = nullptr;
    if (node->getChildCount() > 0 && node->getChild("mask", mask) && mask) {
        m_mask = std::make_unique<gfxSprite>(mask);
        m_mask->setAnchor(0);
        // The mask's own layout position is kept as an offset from the effect, because place()
        // overwrites the sprite's position with the sum of the two.
        m_maskOffset = *m_mask->getPosition();
    }
    // Called for its place() step; copying m_position onto itself changes nothing.
    setPosition(&m_position);
}

cParticleEffect::~cParticleEffect()
{
    m_mask.reset();
    m_emitter.reset(); // an external emitter leaves the manager's list as it goes
}

void cParticleEffect::restart()
{
    if (m_emitter)
        m_emitter->restart();
}

void cParticleEffect::setPosition(const Vector2* position)
{
    if (position)
        m_position = *position;
    place();
}

void cParticleEffect::setOrigin(const Vector2* origin)
{
    guiObject::setOrigin(origin);
    place();
}

void cParticleEffect::place()
{
    if (!m_emitter)
        return;
    Vector2 p = m_position;
    // The anchor is applied to the layout position alone. The origin is added afterwards, so a
    // moving parent shifts the effect by the same amount whatever the anchor.
    gfxObject::anchorPointInView(int(m_anchor), p.x, p.y);
    p.x += m_origin.x;
    p.y += m_origin.y;
    m_emitter->moveTo(p);
    if (m_mask)
        m_mask->setPosition(Vector2(m_maskOffset.x + p.x, m_maskOffset.y + p.y));
}

void cParticleEffect::draw()
{
    if (!m_visible || !m_emitter)
        return;
    if (gfxRenderer::s_screenChanged)
        place();
    if (!m_mask) {
        m_emitter->draw(-1);
        return;
    }
    // The kit is flushed on both sides of the masked part, so that particles queued earlier stay
    // out of the mask and this emitter's own go out while it applies.
    if (g_explodingManager)
        g_explodingManager->flushKit();
    gfxParticleHost host;
    sStencilMask stencil(gfxRenderer::hasInstance() ? gfxRenderer::getInstance()->getDevice() : nullptr, &host);
    stencil.clearStencil();
    stencil.beginMask();
    m_mask->draw();
    stencil.endMask();
    stencil.beginMasked();
    m_emitter->draw(-1);
    if (g_explodingManager)
        g_explodingManager->flushKit();
    stencil.endMasked();
    if (stencil.needsRestore()) {
        stencil.beginRestore();
        m_mask->draw();
        stencil.endRestore();
    }
}
