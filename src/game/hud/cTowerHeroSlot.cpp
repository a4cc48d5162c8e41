/*
 * Shows one stored hero tower by lending the slot's place to one of several ready-made buttons.
 * setProperties picks the button and looks up the icons from the tower's kind and branch path;
 * drawing, hit tests and mouse input then go to that button. Its sprites are laid at the slot
 * again before each draw and hit test, so both use the same spot. A highlight replaces the whole
 * picture while it is set, but input still goes to the current button.
 */
#include "cTowerHeroSlot.h"

#include "cTowerHeroSlotPublic.h"
#include "game/state/cHeroTowerProperties.h"
#include "game/state/cPerks.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/world/cNode.h"
#include "system/render/gfxAnimation.h"
#include "system/render/gfxSprite.h"
#include "system/render/layoutNodes.h"

#include "iXML.h"

cTowerHeroSlot::cTowerHeroSlot(int id, Engine::iXML* slots, Engine::iXML* root, const Vector2& rankIconDelta,
                               const Vector2& rankDelta)
    : guiObject(id), m_root(root), m_rankDelta(rankDelta), m_rankIconDelta(rankIconDelta)
{
    // The array index is the tower kind, so an unreadable child leaves a null entry and does not
    // shift the later ones. Each button carries the slot's own id.
    for (int kind = 0; kind < kKinds && slots && kind < slots->getChildCount(); ++kind) {
        Engine::iXML* node = nullptr;
        if (!slots->getChildAt(kind, node) || !node)
            continue;
        auto button = std::make_unique<cTowerHeroSlotPublic>(id, node);
        button->setPrice(g_towersHierarchy ? g_towersHierarchy->getHeroTowerPrice(kind) : 0);
        button->setCheckMoney(true);
        m_buttons[size_t(kind)] = std::move(button);
    }
}

cTowerHeroSlot::~cTowerHeroSlot() = default;

// A kind out of range gives null, which is how -1 clears the highlight.
cTowerHeroSlotPublic* cTowerHeroSlot::getButton(int kind) const
{
    return kind >= 0 && kind < kKinds ? m_buttons[size_t(kind)].get() : nullptr;
}

int cTowerHeroSlot::getKind() const
{
    return m_properties ? m_properties->m_kind : -1;
}

void cTowerHeroSlot::setProperties(cHeroTowerProperties* properties)
{
    // All of the old tower's pointers are dropped first, so the early return for null or kind -1
    // leaves an empty slot.
    m_properties = properties;
    m_rankIcon = nullptr;
    m_heroIcon = nullptr;
    m_current = nullptr;
    if (!properties || properties->m_kind == -1)
        return;
    const cNode* node = g_towersHierarchy ? g_towersHierarchy->getRoot(properties->m_kind) : nullptr;
    // Follows the chosen branches down from the kind's root, one digit per depth; a digit of 0 or
    // less means the first child. With depth 2 and digits 1, 0 it goes to child 1 and then to that
    // node's child 0. A missing child ends the walk, and the icons come from the last node found.
    for (int depth = 0; node && depth < properties->m_branchDepth; ++depth) {
        const int digit = properties->getDigit(depth);
        const cNode* child = node->getChild(digit <= 0 ? 0 : digit);
        if (!child)
            break;
        node = child;
    }
    if (node && cPerks::getInstance()) {
        m_rankIcon = cPerks::getInstance()->getRankIcon(node->getIconName(), RANK_ICON_MEDIUM);
        m_heroIcon = cPerks::getInstance()->getHeroIcon(node->getIconName());
    }
    // The frame is read from m_root anew on each call, so that node must outlive the constructor.
    m_frame.reset(childOf(m_root, "icon_game_frame") ? new gfxAnimation2(m_root, "icon_game_frame") : nullptr);
    m_current = getButton(properties->m_kind);
    placeButton(m_current);
}

Vector2 cTowerHeroSlot::drawPoint() const
{
    return m_position + m_origin;
}

void cTowerHeroSlot::placeButton(cTowerHeroSlotPublic* button) const
{
    if (!button)
        return;
    // Every sprite, not only the current one: the button picks the disabled
    // or pressed one while it draws.
    const Vector2 p = drawPoint();
    for (gfxSprite* sprite : {button->getOutSprite(), button->getPressedSprite(), button->getDisabledSprite()})
        if (sprite) {
            sprite->setAnchor(m_anchor);
            sprite->setPosition(p);
        }
}

void cTowerHeroSlot::draw()
{
    const Vector2 p = drawPoint();
    // Returning here keeps the stored tower's rank and branch icons off the highlighted button.
    if (m_highlight) {
        placeButton(m_highlight);
        m_highlight->draw();
        placeButton(m_current);
        return;
    }
    if (m_background && getKind() == -1) {
        m_background->setAnchor(m_anchor);
        m_background->drawAt(p.x, p.y);
    }
    if (m_current) {
        placeButton(m_current);
        m_current->draw();
    }
    // The icons are placed relative to the anchored background, so without one they are not drawn.
    if (!m_background)
        return;
    Vector2 anchored = p;
    m_background->setAnchor(m_anchor);
    m_background->applyAnchor(&anchored);
    if (m_rankIcon) {
        // The icon comes from cPerks and is not owned here, so its anchor is put back after
        // drawing.
        const int anchor = m_rankIcon->getAnchor();
        m_rankIcon->setFrame(m_properties ? m_properties->m_level : 0);
        m_rankIcon->setColor(0xFFFFFFFFu);
        m_rankIcon->setAnchor(0);
        const Vector2 q = anchored + m_rankDelta;
        m_rankIcon->drawAt(q.x, q.y);
        m_rankIcon->setAnchor(anchor);
    }
    // The icon is looked up for an unbranched tower too, but it shows only from depth 1. Its
    // offset is m_rankIconDelta, while the rank above uses m_rankDelta.
    if (m_properties && m_properties->m_branchDepth > 0 && m_heroIcon) {
        const Vector2 r = anchored + m_rankIconDelta;
        m_heroIcon->drawAt(r.x, r.y);
        if (m_frame)
            m_frame->drawAt(r.x, r.y);
    }
}

bool cTowerHeroSlot::isInside(const Vector2* point)
{
    if (!point)
        return false;
    if (m_current) {
        placeButton(m_current);
        return m_current->isInside(point);
    }
    if (!m_background)
        return false;
    // An empty slot is hit through its background. The sprite is not owned, so it is moved to the
    // slot just for the test and then gets its own position back.
    const Vector2 own = *m_background->getPosition();
    m_background->setAnchor(m_anchor);
    m_background->setPosition(drawPoint());
    const bool inside = m_background->hitTest(*point, 1.0f, 0.0f);
    m_background->setPosition(own);
    return inside;
}

bool cTowerHeroSlot::onMouseButton(bool down)
{
    return m_current ? m_current->onMouseButton(down) : false;
}

void cTowerHeroSlot::setHover(bool hover)
{
    m_hover = hover;
    if (m_current)
        m_current->setHover(hover);
}

void cTowerHeroSlot::setOrigin(const Vector2* origin)
{
    guiObject::setOrigin(origin);
    placeButton(m_current);
}

void cTowerHeroSlot::setPosition(const Vector2* position)
{
    if (position)
        m_position = *position;
    placeButton(m_current);
}

void cTowerHeroSlot::reload()
{
    for (const auto& button : m_buttons)
        if (button)
            button->reload();
}

void cTowerHeroSlot::setPrice(int value)
{
    if (m_current)
        m_current->setPrice(value);
}

// The anchor shift is applied before the origin is added; without a background the plain position
// is used.
void cTowerHeroSlot::getPosition(Vector2& out) const
{
    out = m_position;
    if (m_background) {
        m_background->setAnchor(m_anchor);
        m_background->applyAnchor(&out);
    }
    out += m_origin;
}

void cTowerHeroSlot::setAnchor(int anchor)
{
    m_anchor = anchor;
    if (m_background)
        m_background->setAnchor(anchor);
    // Only the sprite showing now is changed on each button; placeButton sets the anchor on the
    // others when it lays them out.
    for (const auto& button : m_buttons)
        if (button && button->getCurrentSprite())
            button->getCurrentSprite()->setAnchor(anchor);
}

// Turning the mode on stops the money check for the current button alone, so a tower bound later
// needs the call again. Both directions enable the slot.
void cTowerHeroSlot::setCollectionMode(bool on)
{
    if (m_current) {
        m_current->setCheckMoney(!on);
        m_current->setEnabled(true);
    }
    setEnabled(true);
}

void cTowerHeroSlot::setHighlight(int kind)
{
    m_highlight = getButton(kind);
}
