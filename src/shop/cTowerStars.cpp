/*
 * Shows part of a rank-icon animation as a row. The constructor reads alignment, spacing and
 * position from the layout node, setStars chooses the icon and a half-open frame range, and draw
 * steps through that range. Nothing appears until setStars has found an icon.
 */
#include "cTowerStars.h"

#include "game/state/cPerks.h"
#include "game/world/cNode.h"
#include "system/render/gfxAnimation.h"
#include "system/render/layoutNodes.h"

#include "converters.h"
#include "iXML.h"

cTowerStars::cTowerStars(int id, Engine::iXML* node, const char* child) : guiObject(id)
{
    if (Engine::iXML* own = childOf(node, child)) {
        Engine::stringToInt(m_align, own->getAttribute("align"));
        Engine::stringToFloat(m_delta, own->getAttribute("delta"));
        Engine::stringToVector2(m_position, own->getAttribute("position"));
    }
}

void cTowerStars::setStars(const cNode* node, int first, int count)
{
    cPerks* perks = cPerks::getInstance();
    m_icon = node && perks && count > 0 ? perks->getRankIcon(node->getIconName(), RANK_ICON_BIG) : nullptr;
    m_first = first;
    m_last = count > 0 ? first + count : first;
}

void cTowerStars::draw()
{
    if (!m_visible || !m_icon || m_last <= m_first)
        return;
    const float y = m_position.y + m_origin.y;
    float x = m_position.x + m_origin.x;
    const float span = float(m_last - m_first) * m_delta;
    float step = m_delta;
    // With three frames, a delta of 20 and x at 100, centring moves the start to 70, so the frames
    // land at 70, 90 and 110.
    if (m_align == 0) {
        x -= span / 2;
    } else if (m_align == 2) {
        x += span;
        step = -m_delta;
    }
    // The icon belongs to the perk table, so alpha and frame are set again at each draw.
    m_icon->setAlpha(1.0f);
    for (int frame = m_first; frame < m_last; ++frame, x += step) {
        m_icon->setFrame(frame);
        m_icon->drawAt(x, y);
    }
}
