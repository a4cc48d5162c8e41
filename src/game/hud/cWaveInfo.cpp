/*
 * Builds the counter text and decides in the same call whether this is the last wave; the draw
 * point is then worked out afresh from the origin, the font's position and, on the last wave, the
 * delta.
 */
#include "cWaveInfo.h"

#include "game/state/cGameState.h"

#include "system/render/gfxFont.h"

#include "converters.h"
#include "iXML.h"

#include <string>

cWaveInfo::cWaveInfo(int id, Engine::iXML* node, const char* child)
    : guiText(id, node, child)
{
    Engine::iXML* own = nullptr;
    if (node && child && node->getChild(child, own))
        readDelta(own);
}

cWaveInfo::cWaveInfo(int id, Engine::iXML* node)
    : guiText(id, node)
{
    readDelta(node);
}

// A missing or empty attribute leaves m_delta untouched.
void cWaveInfo::readDelta(Engine::iXML* node)
{
    if (node && !node->getAttribute("delta").empty())
        Engine::stringToVector2(m_delta, node->getAttribute("delta"));
}

// Wave 10 of 10 gives "10/10" and sets the last-wave flag; in survival it gives "10" and the flag
// stays off, whatever the count.
void cWaveInfo::setWave(int number, int count)
{
    const cGameState* state = cGameState::getInstance();
    std::wstring text = std::to_wstring(number);
    if (state && state->isSurvivalMode()) {
        m_lastWave = false;
    } else {
        text += L"/" + std::to_wstring(count);
        m_lastWave = number == count;
    }
    setText(text);
}

Vector2 cWaveInfo::getDrawPoint() const
{
    Vector2 point = m_origin;
    if (m_font)
        point = point + *m_font->getPosition();
    if (m_lastWave)
        point = point + m_delta;
    return point;
}

void cWaveInfo::draw()
{
    if (!m_font)
        return;
    const Vector2 point = getDrawPoint();
    drawAt(&point);
}
