/*
 * Draws one tower type from its own layout node, settings read from the page, and icons borrowed
 * from the perk table. The sublevel is read from the tree node at each draw, so a purchase shows
 * without any refresh here. onShow() and onHide() start a fade that update() advances and draw()
 * applies as alpha. loadPageSettings() has to run before the selection ring and the effects can
 * appear.
 */
#include "cTowerLevelButton.h"

#include "game/state/cPerks.h"
#include "game/world/cNode.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxAnimation.h"
#include "system/render/gfxSprite.h"
#include "system/render/layoutNodes.h"
#include "system/sound/cGameSoundManager.h"
#include "system/widgets/guiText.h"

#include "DXColor.h"
#include "converters.h"
#include "iStringManager.h"
#include "iXML.h"

#include <algorithm>
#include <cmath>

namespace {

std::wstring textOf(Engine::iXML* node, const char* child)
{
    Engine::iXML* text = childOf(node, child);
    if (!text)
        return {};
    // The attribute is a lookup key. Without a string manager the key itself becomes the text, and
    // an empty key gives an empty text.
    const std::wstring key = text->getAttribute("string");
    Engine::iStringManager* strings = Engine::iStringManager::getInstance();
    return strings && !key.empty() ? strings->getString(key) : key;
}

uint32_t colorOf(Engine::iXML* node, const char* attribute, uint32_t fallback)
{
    if (!node || node->getAttribute(attribute).empty())
        return fallback;
    Engine::DXColor color(fallback);
    Engine::stringToColor(color, node->getAttribute(attribute));
    return color.toARGB();
}

uint32_t whiteAt(float alpha)
{
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    // Alpha is rounded to the top byte: 0.5 gives 127.5, rounded to 128, so the result is
    // 0x80FFFFFF.
    return (uint32_t(std::lround(a * 255.0f)) << 24) | 0x00FFFFFFu;
}

uint32_t withAlpha(uint32_t argb, float alpha)
{
    // Scales the colour's own alpha instead of replacing it: 0x809E9E9E at 0.5 becomes 0x409E9E9E,
    // so a half-clear colour stays half-clear relative to the fade.
    const float a = std::clamp(alpha, 0.0f, 1.0f) * float(argb >> 24) / 255.0f;
    return (uint32_t(std::lround(a * 255.0f)) << 24) | (argb & 0x00FFFFFFu);
}

} // namespace

cTowerLevelButton::cTowerLevelButton(int id, cNode* node, Engine::iXML* towers, const std::string& name, bool isRoot)
    : guiButton(id, towers, name.c_str()), m_node(node), m_isRoot(isRoot)
{
    Engine::iXML* own = childOf(towers, name.c_str());
    m_title = textOf(own, "title");
    m_descriptions[0] = textOf(own, "description");
    m_descriptions[1] = textOf(own, "description_1");
    m_descriptions[2] = textOf(own, "description_2");
    m_grayed = spriteOf(childOf(own, "button"), "grayed");
    if (Engine::iXML* arrow = childOf(own, "arrow")) {
        m_arrow = std::make_unique<gfxSprite>(arrow);
        m_arrowColor = colorOf(arrow, "color", 0xFFFFFFFFu);
        // The member's default serves as the fallback, so a layout without this attribute keeps
        // the grey.
        m_arrowDisabledColor = colorOf(arrow, "color_disabled", m_arrowDisabledColor);
    }
    if (cPerks* perks = cPerks::getInstance()) {
        m_shopIcon = perks->getShopIcon(name);
        m_rankIcon = perks->getRankIcon(name, RANK_ICON_MEDIUM);
    }
}

cTowerLevelButton::~cTowerLevelButton() = default;

void cTowerLevelButton::loadPageSettings(Engine::iXML* page)
{
    m_selection = spriteOf(page, "selection");
    if (Engine::iXML* delta = childOf(page, "rank_delta"))
        Engine::stringToVector2(m_rankDelta, delta->getAttribute("value"));
    if (Engine::iXML* particles = childOf(page, "particles")) {
        Engine::stringToNarrow(m_starsEffect, particles->getAttribute("stars"));
        Engine::stringToNarrow(m_iconsEffect, particles->getAttribute("icons"));
    }
}

int cTowerLevelButton::getSublevel() const
{
    // A button without a node reads as -1, the same as a locked type.
    return m_node ? m_node->getPurchasedSublevels() : -1;
}

const std::wstring& cTowerLevelButton::getDescription(int index) const
{
    return m_descriptions[std::clamp(index, 0, 2)];
}

Vector2 cTowerLevelButton::anchoredCentre() const
{
    if (!m_out)
        return m_origin;
    Vector2 at = *m_out->getPosition() + m_origin;
    m_out->applyAnchor(&at);
    return at;
}

Vector2 cTowerLevelButton::getRankPosition(int index) const
{
    const float width = m_rankIcon ? float(m_rankIcon->getWidth()) : 0.0f;
    const Vector2 sprite = m_out ? *m_out->getPosition() : Vector2();
    // Index 1 lands on the sprite position plus the delta, with the others one icon width to each
    // side: at width 20 the offsets are -20, 0 and 20. The anchor is not applied here, so callers
    // do that themselves.
    return Vector2(m_origin.x + m_rankDelta.x + sprite.x - width + float(index) * width,
                   m_origin.y + m_rankDelta.y + sprite.y);
}

void cTowerLevelButton::draw()
{
    if (m_alpha <= 0.0f || !m_out)
        return;
    const int sublevel = getSublevel();
    const Vector2 p = anchoredCentre();
    if (m_selected && m_selection) {
        m_selection->setColor(whiteAt(m_alpha));
        m_selection->drawAt(p.x, p.y);
    }
    if (m_shown && m_arrow) {
        // The arrow uses its lit colour only from sublevel 3 on. It also needs m_shown, so it
        // vanishes at once on hiding while the rest fades.
        m_arrow->setColor(withAlpha(sublevel >= 3 ? m_arrowColor : m_arrowDisabledColor, m_alpha));
        const Vector2 at = *m_arrow->getPosition() + m_origin;
        m_arrow->drawAt(at.x, at.y);
    }
    if (m_shopIcon) {
        // Our shop icons have one frame: a locked type is shown faded to
        // the disabled grey instead of by a second frame.
        m_shopIcon->setFrame(sublevel < 0 && m_shopIcon->getFrameCount() > 1 ? 1 : 0);
        m_shopIcon->setColor(sublevel < 0 && m_shopIcon->getFrameCount() < 2 ? withAlpha(0x809E9E9Eu, m_alpha)
                                                                            : whiteAt(m_alpha));
        m_shopIcon->drawAt(p.x, p.y);
    }
    // A locked type without a grayed sprite falls back to the current one.
    gfxSprite* frame = sublevel < 0 && m_grayed ? m_grayed.get() : m_current;
    if (frame) {
        frame->setColor(whiteAt(m_alpha));
        const Vector2 at = *frame->getPosition() + m_origin;
        frame->drawAt(at.x, at.y);
    }
    drawParticleAndCaptions(p, sublevel >= 0);
    if (m_rankIcon) {
        m_rankIcon->setColor(whiteAt(m_alpha));
        // Sublevel -1 or 0 draws no rank icon and 2 draws frames 0 and 1. The cap of 3 matches the
        // three icon places.
        for (int i = 0; i < std::min(sublevel, 3); ++i) {
            Vector2 at = getRankPosition(i);
            m_out->applyAnchor(&at);
            m_rankIcon->setFrame(i);
            m_rankIcon->drawAt(at.x, at.y);
        }
    }
}

void cTowerLevelButton::update(float dt)
{
    if (m_fade == FADE_IN) {
        // The fade moves by 5 per unit of dt: with dt 0.1 alpha goes 0, 0.5, 1 and stops after two
        // steps. Clamping at the end keeps a long step within 0 to 1.
        m_alpha += 5.0f * dt;
        if (m_alpha >= 1.0f) {
            m_alpha = 1.0f;
            m_fade = FADE_NONE;
        }
    } else if (m_fade == FADE_OUT) {
        m_alpha -= 5.0f * dt;
        if (m_alpha <= 0.0f) {
            m_alpha = 0.0f;
            m_fade = FADE_NONE;
        }
    }
}

void cTowerLevelButton::onShow()
{
    m_shown = true;
    // A root keeps its alpha, so it stays drawn whether its branch is shown or hidden.
    if (m_isRoot)
        return;
    // With m_noFade alpha starts at its end value, and update(0) then ends the fade at once.
    // Otherwise update(0) changes nothing and later updates carry the fade.
    m_alpha = m_noFade ? 1.0f : 0.0f;
    m_fade = FADE_IN;
    update(0);
}

void cTowerLevelButton::onHide()
{
    m_shown = false;
    // Runs for roots too, before the early return that skips only the fade.
    guiButton::reset();
    if (m_isRoot)
        return;
    m_alpha = m_noFade ? 0.0f : 1.0f;
    m_fade = FADE_OUT;
    update(0);
}

bool cTowerLevelButton::onMouseButton(bool down)
{
    // The base still handles the press, but its answer is dropped in favour of true.
    guiButton::onMouseButton(down);
    return true;
}

void cTowerLevelButton::playEffect(const std::string& name, Vector2 at)
{
    if (name.empty())
        return;
    if (g_explodingManager)
        g_explodingManager->spawn(name.c_str(), &at, false);
    if (g_gameSoundManager)
        g_gameSoundManager->play(name);
}

void cTowerLevelButton::setSublevel(int sublevel, bool animate)
{
    if (m_node)
        m_node->setPurchasedSublevels(sublevel);
    if (!animate || sublevel <= 0)
        return;
    // Sublevels count from 1 and icons from 0, so sublevel 2 sparkles at icon 1. Anything above 3
    // uses the last icon. The anchor below matches draw(), which puts the effect on the icon.
    Vector2 at = getRankPosition(std::min(sublevel, 3) - 1);
    if (m_out)
        m_out->applyAnchor(&at);
    playEffect(m_starsEffect, at);
}

void cTowerLevelButton::unlock()
{
    playEffect(m_iconsEffect, anchoredCentre());
    // Sublevel 0 has no rank icon to sparkle, so only the icon effect above plays.
    setSublevel(0, false);
}
