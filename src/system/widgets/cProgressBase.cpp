/*
 * Draws a bar whose fill is cut to a percentage: load() remembers the fill sprite's full
 * rectangle, and applyValue() derives each new width from that, so repeated changes do not add up.
 */
#include "cProgressBase.h"

#include "iXML.h"

#include <cmath>

void cProgressBase::load(Engine::iXML* node)
{
    if (!node)
        return;
    Engine::iXML* child = nullptr;
    m_progress.reset(node->getChild("progress", child) && child ? new gfxSprite(child) : nullptr);
    if (m_progress)
        m_full = m_progress->getRect();
    child = nullptr;
    m_frame.reset(node->getChild("frame", child) && child ? new gfxSprite(child) : nullptr);
    // Cuts the new sprite to the value the bar already holds.
    applyValue();
    m_loaded = true;
}

void cProgressBase::draw()
{
    if (!m_visible)
        return;
    if (m_frame)
        m_frame->draw();
    if (m_progress)
        m_progress->draw();
}

void cProgressBase::setValue(float value)
{
    if (!m_visible || (value == m_value && value < 100.0f))
        return;
    // A share of the width: never negative, never past the full bar.
    m_value = std::isnan(value) ? 0.0f : std::fmin(std::fmax(value, 0.0f), 100.0f);
    applyValue();
}

void cProgressBase::applyValue()
{
    if (!m_progress)
        return;
    sGfxRect rect = m_full;
    // With a full width of 200 and a value of 25 the fill is 50 wide.
    rect.width = m_full.width * m_value / 100.0f;
    m_progress->setRect(rect);
}

float cProgressBase::getFillWidth() const
{
    return m_progress ? m_progress->getRect().width : 0.0f;
}
