/*
 * Drives the font's alpha up and down in a straight line, turning at 0 and 1. One full pulse takes
 * 2 / speed seconds. Only the alpha byte changes; red, green and blue come from the colour read at
 * construction.
 */
#include "guiTextUrgent.h"

#include "system/render/gfxFont.h"

#include "converters.h"
#include "iXML.h"

guiTextUrgent::guiTextUrgent(int id, Engine::iXML* node, const char* child) : guiText(id, node, child)
{
    Engine::iXML* found = nullptr;
    if (!node || !child || !node->getChild(child, found) || !found)
        return;
    if (found->getAttributes().count("speed"))
        Engine::stringToFloat(m_speed, found->getAttribute("speed"));
    if (m_font)
        m_baseColor = m_font->getColor();
}

void guiTextUrgent::update(float dt)
{
    const float x = m_speed * dt;
    if (m_rising) {
        m_alpha += x;
        // Clamping at the turn keeps a long frame from pushing alpha out of range.
        if (m_alpha >= 1.0f) {
            m_alpha = 1.0f;
            m_rising = false;
        }
    } else {
        m_alpha -= x;
        if (m_alpha <= 0.0f) {
            m_alpha = 0.0f;
            m_rising = true;
        }
    }
    if (m_font) {
        // Alpha 0.5 gives byte 127, so base 0xFFFF0000 becomes 0x7FFF0000.
        const uint32_t byte = uint32_t(m_alpha * 255.0f) & 0xFFu;
        m_font->setColor((m_baseColor & 0x00FFFFFFu) | byte << 24);
    }
}

void guiTextUrgent::reset()
{
    m_alpha = 1.0f;
    // Rising from 1 meets the upper limit at the next update, which then turns the pulse downward.
    m_rising = true;
}
