/*
 * Extends guiButton with a grayed look that replaces the current sprite both when the state
 * changes and at each draw.
 */
#include "cSuppliesButton.h"

#include "system/render/gfxSprite.h"
#include "system/render/layoutNodes.h"

cSuppliesButton::cSuppliesButton(int id, Engine::iXML* node) : guiButton(id, node)
{
    m_grayedSprite = spriteOf(childOf(node, "button"), "grayed");
}

cSuppliesButton::~cSuppliesButton() = default;

void cSuppliesButton::setGrayed(bool grayed)
{
    if (grayed == m_grayed)
        return;
    m_grayed = grayed;
    updateSprite();
}

void cSuppliesButton::updateSprite()
{
    // The base chooses first so that the grayed sprite can override it; without one, the base's
    // choice stays.
    guiButton::updateSprite();
    if (m_grayed && m_grayedSprite)
        m_current = m_grayedSprite.get();
}

void cSuppliesButton::draw()
{
    // The base picks the disabled sprite by itself; a grayed button keeps
    // its grayed one.
    followEnabled();
    if (m_grayed && m_grayedSprite)
        m_current = m_grayedSprite.get();
    if (!m_current)
        return;
    Vector2 p = *m_current->getPosition() + m_origin;
    m_current->drawAt(p.x, p.y);
    m_current->applyAnchor(&p);
    // The anchored point is passed on, with false while the button is grayed or shows its pressed
    // sprite.
    drawParticleAndCaptions(p, !m_grayed && m_current != m_pressedSprite.get());
}
