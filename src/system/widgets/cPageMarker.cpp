#include "cPageMarker.h"

#include "system/render/gfxAnimation.h"
#include "system/render/gfxRenderer.h"

#include "converters.h"
#include "iXML.h"

cPageMarker::cPageMarker(Engine::iXML* node)
{
    Engine::iXML* marker = nullptr;
    if (!node || !node->getChild("page_marker", marker) || !marker)
        return;
    Engine::stringToFloat(m_positionY, marker->getAttribute("position_y"));
    Engine::stringToFloat(m_delta, marker->getAttribute("delta"));
    m_marker = std::make_unique<gfxAnimation2>(marker, "marker");
    Vector2* at = m_marker->getPosition();
    // A row without its own height is put under the page at position_y,
    // centred on the screen: draw spreads the dots around the centre, so
    // the centre itself takes no share of the row's width.
    if (m_positionY > 0.0f && at->y == 0.0f)
        m_marker->setPosition(Vector2(float(gfxRenderer::s_screenWidth) * 0.5f, m_positionY));
    m_center = *m_marker->getPosition();
}

cPageMarker::~cPageMarker() = default;

void cPageMarker::draw()
{
    if (m_pageCount < 2 || !m_marker)
        return;
    float x = m_center.x - float(m_pageCount - 1) * m_delta * 0.5f;
    for (int i = 0; i < m_pageCount; ++i) {
        m_marker->setFrame(i == m_currentPage ? 0 : 1);
        m_marker->drawAt(x, m_center.y);
        x += m_delta;
    }
}

void cPageMarker::reload()
{
    if (m_marker)
        m_marker->reload();
}
