/*
 * Builds the tower upgrade tree recursively from XML and answers questions about price,
 * experience, effects and further upgrades. A constructor reads its own numbers first and creates
 * its branches last, because a branch takes prices and hit coefficients from its parent while it
 * is being built. A node owns its branches and points back to its parent without owning it, which
 * lets price totals follow the chain up to the root. Purchased sublevels are set from outside and
 * decide what hasNextLevel answers.
 */
#include "cNode.h"

#include "iXML.h"
#include "log.h"
#include "textUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>

cNode::cNode(const Engine::iXML* element, cNode* parent, int depth, float sellCoefficient, float repairCoefficient)
    : m_parent(parent), m_depth(depth)
{
    m_towerName = Engine::toUtf8(element->getAttribute("tower_name"));
    m_iconName = Engine::toUtf8(element->getAttribute("icon_name"));
    m_price.fromString(element->getAttribute("price"));
    m_shopPrice.fromString(element->getAttribute("price_shop"));

    // Needs m_price already parsed, and the parent's too. Root prices 100, 50 and 70 give totals
    // 100, 150 and 220; a branch priced 80 then starts at 300. Both tables hold the plain total
    // until the coefficients scale them.
    for (int level = 0; level < kLevels; ++level) {
        const int total = getTotalPrice(level);
        m_repairPrice.set(level, total);
        m_sellPrice.set(level, total);
    }
    m_sellPrice.scale(sellCoefficient);
    m_repairPrice.scale(repairCoefficient);

    m_experience.fromString(element->getAttribute("experience"));
    m_attackSpeed.fromString(element->getAttribute("attack_speed"));
    m_attackRadius.fromString(element->getAttribute("attack_radius"));
    m_health.fromString(element->getAttribute("health"));

    // A branch hits as its parent does unless it says otherwise, kind by kind.
    if (m_parent)
        m_hitCoefficients = m_parent->m_hitCoefficients;

    m_slow.fromString(element->getAttribute("slow"));
    m_slowTime.fromString(element->getAttribute("slow_time"));
    m_slowProbability.fromString(element->getAttribute("slow_probability"));
    m_slowUnitIds.fromString(element->getAttribute("slow_unit_id"));
    m_damageFactor.fromString(element->getAttribute("defense"));
    m_damageFactorTime.fromString(element->getAttribute("defense_time"));
    m_damageFactorProbability.fromString(element->getAttribute("defense_probability"));
    // Has to come after the copy from the parent, which would otherwise overwrite this type's own
    // values.
    m_hitCoefficients.fromString(element->getAttribute("hit_coefficient"));

    const int children = element->getChildCount();
    if (children > 2)
        Engine::log("(WW) Too many nodes in towers_hierarchy.xml");
    for (int i = 0; i < std::min(children, 2); ++i) {
        Engine::iXML* child = nullptr;
        if (element->getChildAt(i, child) && child)
            m_children[i] = std::make_unique<cNode>(child, this, depth + 1, sellCoefficient, repairCoefficient);
    }
}

cNode::~cNode() = default;

cNode* cNode::getChild(int index) const
{
    if (index < 0 || index > 1)
        return nullptr;
    return m_children[index].get();
}

float cNode::getExperienceBase(int level) const
{
    // With thresholds 10, 25 and 60, level 1 starts at 10 and level 2 at 25; a branch's level 0
    // starts at 60, a root's at 0.
    if (level > 0)
        return m_experience.get(level - 1);
    return m_parent ? m_parent->m_experience.get(kLevels - 1) : 0.0f;
}

void cNode::getSlow(int enemyKind, int level, float& factor, float& time, float& probability) const
{
    if (m_slowUnitIds.get(enemyKind) != 0) {
        factor = m_slow.get(level);
        time = m_slowTime.get(level);
        probability = m_slowProbability.get(level);
    } else {
        factor = 1.0f;
        time = 0.0f;
        probability = 0.0f;
    }
}

void cNode::getDamageFactor(int, int level, float& factor, float& time, float& probability) const
{
    factor = m_damageFactor.get(level);
    time = m_damageFactorTime.get(level);
    probability = m_damageFactorProbability.get(level);
}

int cNode::getTotalPrice(int level) const
{
    // Summed wide and held to int, so absurd prices in the file cannot wrap.
    int64_t total = m_parent ? m_parent->getTotalPrice(kLevels - 1) : 0;
    // The second modulo brings negative levels into range: -1 becomes 2, and 4 becomes 1.
    const int last = int(((level % kLevels) + kLevels) % kLevels);
    for (int i = 0; i <= last; ++i)
        total += m_price.get(i);
    return int(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}

bool cNode::hasNextLevel(int level) const
{
    // With 2 purchased sublevels, level 0 may go on (1 < 2) but level 1 may not. The unread value
    // -1 refuses both.
    if (level < kLevels - 1)
        return level + 1 < m_purchasedSublevels;
    for (const auto& child : m_children)
        if (child && child->m_purchasedSublevels > 0)
            return true;
    return false;
}
