/*
 * Draws a framed note made of two optional parts, a background and a text. Both take the note's
 * top left corner as their origin, so moving the note carries them along; a part missing from the
 * layout is skipped.
 */
#include "cTowerTip.h"

#include "system/gfxRenderer.h"
#include "system/guiText.h"
#include "system/guiTiledImage.h"

#include "converters.h"
#include "iXML.h"

#include <algorithm>

namespace {

Engine::iXML* childOf(Engine::iXML* node, const char* name)
{
    Engine::iXML* found = nullptr;
    return node && node->getChild(name, found) ? found : nullptr;
}

} // namespace

cTowerTip::cTowerTip(int id, Engine::iXML* node) : guiObject(id)
{
    if (Engine::iXML* background = childOf(node, "background")) {
        m_background = std::make_unique<guiTiledImage>(0, background);
        Engine::stringToVector2(m_size, background->getAttribute("extents"));
    }
    if (Engine::iXML* text = childOf(node, "text"))
        m_text = std::make_unique<guiText>(0, text);
}

cTowerTip::~cTowerTip() = default;

void cTowerTip::draw()
{
    if (m_background)
        m_background->draw();
    if (m_text)
        m_text->draw();
}

void cTowerTip::setPosition(const Vector2* position)
{
    if (!position)
        return;
    m_topLeft = *position;
    if (m_background)
        m_background->setOrigin(&m_topLeft);
    if (m_text)
        m_text->setOrigin(&m_topLeft);
}

void cTowerTip::reload()
{
    if (m_background)
        m_background->reload();
    if (m_text)
        m_text->reload();
}

void cTowerTip::setAnchor(const Vector2& point, float width)
{
    // The larger of the given width and the frame's own width is used for centring and limiting.
    // On a screen 800 wide, a note of 200 at x = 750 would start at 650 and is moved to 600.
    const float w = std::max(width, m_size.x);
    const float screenWidth = float(gfxRenderer::s_screenWidth);
    Vector2 topLeft(point.x - w * 0.5f, point.y - m_size.y);
    // The limit at 0 is applied last, so a note wider than the screen starts at the left edge.
    topLeft.x = std::max(0.0f, std::min(topLeft.x, screenWidth - w));
    topLeft.y = std::max(0.0f, topLeft.y);
    setPosition(&topLeft);
}

void cTowerTip::setText(const std::wstring& text)
{
    if (m_text)
        m_text->setText(text);
}

std::wstring cTowerTip::getText() const
{
    return m_text ? m_text->getText() : std::wstring();
}
