/*
 * Supplies what the editor modes share: mapping world points to the screen, the background offset,
 * an emptied section to save into, and point formatting. The background is looked up in the
 * mission node on each call, so nothing here goes stale after a reload. Without a camera, world
 * and screen coordinates coincide at zoom 1.
 */
#include "cEditorMode.h"

#include "editorBackground.h"
#include "game/world/cPanZoom.h"
#include "system/render/gfxSprite.h"

#include "cXML.h"

#include <cstdio>

Vector2 cEditorMode::worldToScreen(const Vector2& point) const
{
    return m_camera ? m_camera->worldToScreen(point) : point;
}

float cEditorMode::cameraZoom() const
{
    return m_camera ? m_camera->getZoom() : 1.0f;
}

Vector2 cEditorMode::backgroundOffset() const
{
    Engine::iXML* background = nullptr;
    if (!m_mission || !m_mission->getChild("background", background) || !background)
        return Vector2();
    return editorBackgroundOffset(gfxSprite(background, "background"));
}

Engine::cXML* cEditorMode::clearedBackgroundSection(const char* name, const char* what,
                                                    std::string& error) const
{
    Engine::iXML* background = nullptr;
    Engine::iXML* section = nullptr;
    if (!m_mission || !m_mission->getChild("background", background) || !background ||
        !background->getChild(name, section) || !section)
        return nullptr;
    auto* writable = dynamic_cast<Engine::cXML*>(section);
    if (!writable) {
        error = std::string("the ") + what + " cannot be written";
        return nullptr;
    }
    writable->clearChildren();
    return writable;
}

std::wstring cEditorMode::pointText(const Vector2& point)
{
    char text[64];
    // Six significant digits at most: (400, 1234.567) becomes "400 1234.57". The text is plain
    // ASCII, so widening it char by char is enough.
    std::snprintf(text, sizeof text, "%g %g", double(point.x), double(point.y));
    return std::wstring(text, text + std::char_traits<char>::length(text));
}
