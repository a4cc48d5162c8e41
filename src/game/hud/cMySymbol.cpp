/*
 * Draws a column of one character by testing the owner's mask row by row and placing the owner's
 * shared dot sprite where a byte is 0.
 */
#include "cMySymbol.h"

#include "cInfoString.h"

#include "system/render/gfxSprite.h"

void cMySymbol::set(const cInfoString* owner, int firstColumn)
{
    m_owner = owner;
    m_firstColumn = firstColumn;
}

void cMySymbol::drawColumn(int column, float x, float y) const
{
    if (!m_owner || !m_owner->getDot())
        return;
    gfxSprite* dot = m_owner->getDot();
    const float delta = m_owner->getDotsDelta();
    for (int row = 0; row < m_owner->getHeight(); ++row)
        if (m_owner->maskAt(row, m_firstColumn + column) == 0)
            dot->drawAt(x, y + float(row) * delta);
}
