/*
 * Keeps a zoom and the world point at the screen's top-left corner, and converts points between
 * screen and world with them. The visible part of the world is the screen size divided by the
 * zoom, so the zoom must be settled before the offset is centred or clamped; reset follows that
 * order. The renderer sees a change only once applyTransform runs.
 */
#include "cPanZoom.h"

#include "cWorld.h"

#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"

#include <algorithm>

// A zoom of 0 or less from the layout would divide every screen size by
// zero: such a value counts as 1.
cPanZoom::cPanZoom(const cWorld* world, float maxZoom, float initialZoom)
    : m_zoom(initialZoom > 0.0f ? initialZoom : 1.0f), m_initialZoom(m_zoom), m_world(world),
      m_maxZoom(maxZoom > 0.0f ? maxZoom : 1.0f)
{
}

void cPanZoom::backgroundSize(float& width, float& height) const
{
    const gfxSprite* background = m_world ? m_world->getBackground() : nullptr;
    width = background ? float(background->getWidth()) : 0.0f;
    height = background ? float(background->getHeight()) : 0.0f;
}

void cPanZoom::updateMinZoom()
{
    float width = 0, height = 0;
    backgroundSize(width, height);
    // Without a background picture there is nothing to cover: zoom 1.
    const float screenW = float(gfxRenderer::s_screenWidth), screenH = float(gfxRenderer::s_screenHeight);
    // The larger ratio covers both axes. A 1024x768 screen over a 2048x1024 background gives 0.5
    // and 0.75; at 0.5 the view would be 1536 high, more than the picture has.
    const float m = width > 0 && height > 0 ? std::max(screenW / width, screenH / height) : 1.0f;
    if (m == m_minZoom)
        return;
    m_minZoom = m;
    m_zoom = std::max(m_zoom, m_minZoom);
    // Applied last, so the maximum wins if the two limits conflict.
    m_zoom = std::min(m_zoom, m_maxZoom);
    clampOffset();
}

void cPanZoom::centre()
{
    float width = 0, height = 0;
    backgroundSize(width, height);
    m_offset.x = (width - float(gfxRenderer::s_screenWidth) / m_zoom) * 0.5f;
    m_offset.y = (height - float(gfxRenderer::s_screenHeight) / m_zoom) * 0.5f;
}

void cPanZoom::reset()
{
    updateMinZoom();
    m_zoom = std::min(std::max(m_initialZoom, m_minZoom), m_maxZoom);
    centre();
    clampOffset();
}

void cPanZoom::setZoom(float zoom)
{
    // Written as a negation so that NaN is refused along with 0 and negatives; centre divides by
    // the zoom.
    if (!(zoom > 0.0f))
        return;
    m_zoom = zoom;
    centre();
}

void cPanZoom::clampZoom()
{
    m_zoom = std::min(std::max(m_zoom, m_minZoom), m_maxZoom);
}

void cPanZoom::clampOffset()
{
    float width = 0, height = 0;
    backgroundSize(width, height);
    // The upper bound puts the view's far edge on the background's edge: width 2048, screen 1024
    // and zoom 2 allow offsets from 0 to 1536.
    m_offset.x = std::min(std::max(m_offset.x, 0.0f), width - float(gfxRenderer::s_screenWidth) / m_zoom);
    m_offset.y = std::min(std::max(m_offset.y, 0.0f), height - float(gfxRenderer::s_screenHeight) / m_zoom);
}

void cPanZoom::applyTransform()
{
    if (!gfxRenderer::hasInstance())
        return;
    gfxRenderer* renderer = gfxRenderer::getInstance();
    renderer->setZoom(m_zoom);
    renderer->setViewOffset(m_offset.x, m_offset.y);
    renderer->applyView();
}

Vector2 cPanZoom::screenToWorld(const Vector2& point) const
{
    return Vector2(point.x / m_zoom + m_offset.x, point.y / m_zoom + m_offset.y);
}

Vector2 cPanZoom::worldToScreen(const Vector2& point) const
{
    return Vector2((point.x - m_offset.x) * m_zoom, (point.y - m_offset.y) * m_zoom);
}
