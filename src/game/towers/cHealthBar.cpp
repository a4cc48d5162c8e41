/*
 * Draws the bars and marks over enemies and towers from sprites loaded once in the constructor.
 * The enemy and tower methods turn health or experience into a fraction and pass it to drawBar,
 * which cuts the front sprite to that share. A bar whose sprites were not found is skipped when
 * drawn, so a missing layout leaves the object usable but empty.
 */
#include "cHealthBar.h"
#include "system/render/layoutNodes.h"

#include "cTowerBase.h"
#include "game/state/cGameState.h"
#include "game/state/cPerks.h"
#include "game/units/cEnemyBase.h"
#include "game/world/cNode.h"
#include "system/documents/layoutDocuments.h"
#include "system/render/gfxAnimation.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kFile = "game/healthbar.xml";
// In the order of eBar, since the position of a name is the index of its bar.
constexpr const char* kBarNames[cHealthBar::BAR_COUNT] = {"enemy", "tower", "experience", "experience_max"};

bool inHeroCollection()
{
    const cGameState* state = cGameState::getInstance();
    return state && state->m_heroCollection;
}

} // namespace

cHealthBar::cHealthBar()
{
    Engine::iXML* document = acquireLayout(kFile);
    // A document without children and attributes is treated as not found. It is still released
    // before the early return.
    if (!document || (document->getChildCount() == 0 && document->getAttributeCount() == 0)) {
        Engine::log("(EE) File '%s' not found.", kFile);
        releaseLayout(&document);
        return;
    }
    for (int i = 0; i < BAR_COUNT; ++i) {
        Engine::iXML* node = childOf(document, kBarNames[i]);
        Engine::iXML* back = childOf(node, "bar_back");
        Engine::iXML* fore = childOf(node, "bar_fore");
        if (!back || !fore)
            continue;
        sBar& bar = m_bars[i];
        bar.back = std::make_unique<gfxSprite>(back);
        bar.fore = std::make_unique<gfxSprite>(fore);
        // Keeps the uncut rectangle, because drawBar overwrites the sprite's own one with each
        // cut.
        bar.foreRect = bar.fore->getRect();
        Engine::stringToVector2(bar.delta, node->getAttribute("experience_delta"));
    }
    if (Engine::iXML* tower = childOf(document, "tower")) {
        if (Engine::iXML* mark = childOf(tower, "icon_upgrade"))
            m_upgradeMark = std::make_unique<gfxSprite>(mark);
        Engine::stringToVector2(m_rankDelta, tower->getAttribute("icon_rank_delta"));
        Engine::stringToVector2(m_healthDelta, tower->getAttribute("health_delta"));
    }
    releaseLayout(&document);
}

cHealthBar::~cHealthBar() = default;

void cHealthBar::drawBar(int bar, const Vector2& point, float fraction)
{
    if (!hasBar(bar))
        return;
    sBar& b = m_bars[bar];
    // Rounded up to whole pixels: a back 41 wide centred on 100 starts at 80, not at 79.5.
    const float x = std::ceil(point.x - float(b.back->getWidth()) * 0.5f);
    const float y = std::ceil(point.y);
    b.back->drawAt(x, y);
    if (!b.fore)
        return;
    // The front is cut by width, not by its right edge: an atlas frame does
    // not start at the texture's left edge.
    sGfxRect cut = b.foreRect;
    // A non-finite fraction draws an empty front. With a front 40 wide, 0.25 leaves 10.
    cut.width = b.foreRect.width * std::clamp(std::isfinite(fraction) ? fraction : 0.0f, 0.0f, 1.0f);
    b.fore->setRect(cut);
    b.fore->drawAt(x, y);
}

void cHealthBar::drawEnemy(const cEnemyBase& enemy)
{
    if (!enemy.isAlive())
        return;
    const int percent = enemy.getHealthPercent();
    // The percent is a whole number, and a full bar is not shown.
    if (percent >= 100)
        return;
    drawBar(BAR_ENEMY, enemy.getPosition() + enemy.getHealthBarOffset(), float(percent) / 100.0f);
}

void cHealthBar::drawTower(const cTowerBase& tower, bool selected)
{
    const Vector2 position = tower.getPosition();
    const cNode* node = tower.getNode();
    const bool collection = inHeroCollection();
    // The rank icon comes from the perks and its frame is set to this tower's level right before
    // drawing. Kind -1 gets no icon.
    if (tower.getKind() != -1 && node)
        if (const cPerks* perks = cPerks::getInstance())
            if (gfxAnimation2* rank = perks->getRankIcon(node->getIconName(), 0)) {
                rank->setFrame(tower.getLevel());
                const Vector2 at = position + m_rankDelta;
                rank->drawAt(at.x, at.y);
            }
    // The hero collection shows neither the upgrade mark nor the health bar.
    if (!collection) {
        if (tower.canUpgrade() && m_upgradeMark)
            m_upgradeMark->drawAt(position.x, position.y);
        const int percent = tower.getHealthPercent();
        // A small damage whose repair cost rounds to zero shows no bar.
        if (tower.getRepairCost() > 0 && percent < 100)
            drawBar(BAR_TOWER, position + m_healthDelta, float(percent) / 100.0f);
    }
    // In the collection a tower of a real kind shows its experience without being selected.
    if (!node || !(selected || (collection && tower.getKind() != -1)))
        return;
    const int level = tower.getLevel();
    const float base = node->getExperienceBase(level);
    const float top = node->getExperience(level);
    const float span = top - base;
    // Progress within the current level only: from base 100 to top 300, an experience of 150 gives
    // 50 / 200 = 0.25. A level without a span counts as full, and experience below the base gives
    // a negative value that drawBar holds at 0.
    const float fraction = span > 0.0f ? std::min(tower.getExperience() - base, span) / span : 1.0f;
    // The "experience_max" bar is for a tower at the last level whose node has no first child, so
    // there is nothing further to grow into.
    const int bar = level < cTowerBase::kMaxLevel || node->getChild(0) ? BAR_EXPERIENCE : BAR_EXPERIENCE_MAX;
    drawBar(bar, position + m_bars[bar].delta, fraction);
}

void cHealthBar::getUpgradeMarkOffset(Vector2& out) const
{
    const sBar& bar = m_bars[BAR_EXPERIENCE_MAX];
    // The middle of the front's left edge: a delta of (0, -30) with a front of 40 by 6 gives (-20,
    // -27).
    out = Vector2(bar.delta.x - bar.foreRect.width / 2.0f, bar.delta.y + bar.foreRect.height / 2.0f);
}
