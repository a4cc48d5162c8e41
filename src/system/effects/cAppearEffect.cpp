/*
 * Moves the whole view of the renderer so that whatever is drawn between two apply calls appears
 * to slide or grow into place. load reads the path and timing, start rewinds the clock and picks
 * the direction, and update advances it and emits the finishing signal. apply(true) saves the
 * current view and shifts it, and apply(false) puts the saved one back.
 */
#include "cAppearEffect.h"

#include "system/render/gfxObject.h"
#include "system/render/gfxRenderer.h"

#include "converters.h"
#include "iXML.h"

namespace {

// The converters leave the value alone for an absent or empty attribute.
void readFloat(Engine::iXML& node, const char* name, float& out)
{
    if (!node.getAttribute(name).empty())
        Engine::stringToFloat(out, node.getAttribute(name));
}

} // namespace

void cAppearEffect::load(Engine::iXML* node, const char* child)
{
    if (!node)
        return;
    Engine::iXML* keys = node;
    Engine::iXML* named = nullptr;
    if (child && node->getChild(child, named) && named)
        keys = named;
    readFloat(*keys, "delay", m_delay);
    if (!keys->getAttribute("appear_pos").empty())
        Engine::stringToVector2(m_appearPos, keys->getAttribute("appear_pos"));
    if (!keys->getAttribute("appear_anchor").empty()) {
        int32_t anchor = m_appearAnchor;
        Engine::stringToInt(anchor, keys->getAttribute("appear_anchor"));
        m_appearAnchor = anchor;
    }
    readFloat(*keys, "appear_time", m_appearTime);
    m_elapsed = m_appearTime;
    bool useZoom = false;
    if (!keys->getAttribute("appear_use_zoom").empty())
        Engine::stringToBool(useZoom, keys->getAttribute("appear_use_zoom"));
    // Tiny rather than zero, because apply divides by the zoom.
    m_startZoom = useZoom ? 1e-7f : 1.0f;
}

void cAppearEffect::start(bool appearing)
{
    m_elapsed = 0.0f;
    m_appearing = appearing;
    float x = m_appearPos.x, y = m_appearPos.y;
    gfxObject::anchorPointInView(m_appearAnchor, x, y);
    m_startOffset = Vector2(x - float(gfxRenderer::s_screenWidth) * 0.5f, y - float(gfxRenderer::s_screenHeight) * 0.5f);
    if (appearing)
        m_appearStarted.emit();
    else
        m_disappearStarted.emit();
}

void cAppearEffect::update(float dt)
{
    // The delay also runs down while the effect is idle. If some is left after start, the overlay
    // is held at its first position until it is used up.
    if (m_delay > 0.0f || isFinished()) {
        m_delay -= dt;
        return;
    }
    m_elapsed += dt;
    if (isFinished() && m_appearing)
        m_appearFinished.emit();
    if (isFinished() && !m_appearing)
        m_disappearFinished.emit();
}

void cAppearEffect::apply(bool begin)
{
    // No update may fall between the paired calls: if the effect finished there, the restoring
    // call would return here and leave the view shifted.
    if (isFinished() || !gfxRenderer::hasInstance())
        return;
    gfxRenderer* renderer = gfxRenderer::getInstance();
    renderer->flush();
    if (!begin) {
        renderer->setZoom(m_savedZoom);
        renderer->setViewOffset(m_savedViewOffset.x, m_savedViewOffset.y);
        renderer->applyView();
        return;
    }
    const float t = m_elapsed / m_appearTime;
    const float d = m_appearing ? 1.0f - t : t;
    const float z = 1.0f - (1.0f - m_startZoom) * d;
    const float w = float(gfxRenderer::s_screenWidth);
    const float h = float(gfxRenderer::s_screenHeight);
    // Dividing by the zoom expresses the shift in zoomed units. With zoom 1, d 0.5 and a start
    // offset of -400, ox is 200.
    const float ox = -((1.0f - z) * (w / 2) + d * m_startOffset.x) / z;
    const float oy = -((1.0f - z) * (h / 2) + d * m_startOffset.y) / z;
    m_savedZoom = renderer->getZoom();
    renderer->getViewOffset(&m_savedViewOffset.x, &m_savedViewOffset.y);
    renderer->setZoom(z);
    renderer->setViewOffset(ox, oy);
    renderer->applyView();
}
