/*
 * Draws one mission's icon with its number and turns a press and a release under the pointer into
 * a click. The animation may be shared by many buttons, so draw() sets frame and place each time
 * it runs.
 */
#include "cMissionButton.h"

#include "system/render/gfxAnimation.h"
#include "system/render/gfxFont.h"

#include "converters.h"
#include "iXML.h"

#include <string>

cMissionButton::cMissionButton(int id, gfxAnimation2* animation, int state)
    : guiObject(id), m_animation(animation), m_state(state)
{
}

cMissionButton::~cMissionButton() = default;

void cMissionButton::draw()
{
    if (!m_animation)
        return;
    const Vector2 at = m_position + m_origin;
    m_animation->setFrame(m_state);
    m_animation->drawAt(at.x, at.y);
    if (m_state > 0 && m_number) {
        const Vector2 numberAt = at + m_numberDelta;
        m_number->drawAt(&numberAt);
    }
}

void cMissionButton::reset()
{
    m_pressed = false;
    m_hover = false;
}

bool cMissionButton::isInside(const Vector2* point)
{
    if (m_state == 0 || !m_animation || !point)
        return false;
    // The hit test uses the animation's own position, so it is moved to this button and then put
    // back for the others that share it.
    const Vector2 own = *m_animation->getPosition();
    m_animation->setPosition(m_position + m_origin);
    const bool inside = m_animation->hitTest(*point, 1.0f, 0.0f);
    m_animation->setPosition(own);
    return inside;
}

bool cMissionButton::onMouseButton(bool down)
{
    if (!m_hover)
        return false;
    // The click counts on release, and only after a press seen here; the press itself answers
    // false.
    if (m_pressed && !down) {
        m_pressed = false;
        return true;
    }
    m_pressed = down;
    return false;
}

void cMissionButton::setPosition(const Vector2* position)
{
    if (position)
        m_position = *position;
}

void cMissionButton::reload()
{
    if (m_number)
        m_number->reload();
}

void cMissionButton::setNumber(int missionIndex, Engine::iXML* node)
{
    Engine::iXML* number = nullptr;
    if (!node || !node->getChild("mission_number", number) || !number)
        return;
    Engine::stringToVector2(m_numberDelta, number->getAttribute("delta"));
    m_number = std::make_unique<gfxFont>(number);
    m_number->setText(std::to_wstring(missionIndex + 1));
}
