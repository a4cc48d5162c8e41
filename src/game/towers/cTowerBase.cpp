/*
 * Holds a tower's health, level, experience and guns, and works out its prices. The node supplies
 * the values of each level, so most results depend on the pair of node and level. Each update
 * gives the guns their position and target, collects the experience they earn and reports whether
 * the tower is destroyed. Changes of health are followed by a new burn level, so that the fire
 * matches the damage. Hero properties record the best level and experience next to the current
 * ones.
 */
#include "cTowerBase.h"

#include "game/state/iPlayerTutorials.h"

#include "cTowersHierarchy.h"
#include "game/state/cGameState.h"
#include "game/state/moneyPerStarRate.h"
#include "game/world/cNode.h"
#include "iTowerHost.h"
#include "system/effects/cBurn.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/cGlow.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iFile.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <climits>

namespace {

// Writes the raw bytes of the value, so its type fixes the size in the saved mission. A short
// write counts as failure.
template <class T>
bool writeValue(Engine::iFile* file, const T& value)
{
    return file->write(&value, sizeof(value)) == sizeof(value);
}

template <class T>
bool readValue(Engine::iFile* file, T& value)
{
    return file->read(&value, sizeof(value)) == sizeof(value);
}

// Whole numbers shown and paid from float health and prices, held to the
// int range (a non-number counts as 0).
int toInt(double value)
{
    // A NaN is the one value unequal to itself. It has to go before the clamp, since converting it
    // to int is undefined.
    if (!(value == value))
        return 0;
    return int(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

uint32_t toHeroExperience(float experience)
{
    // Written as a negation so that NaN also gives 0, along with zero and negative values.
    if (!(experience > 0.0f))
        return 0;
    // Compared as double because float cannot hold UINT32_MAX: it would round up to 4294967296,
    // which no longer fits the result.
    return uint32_t(std::min(double(experience), double(UINT32_MAX)));
}

// Accepts a null node and answers null, so that lookups can be nested without a check at each
// step.
Engine::iXML* childOf(const Engine::iXML* node, const std::string& name)
{
    Engine::iXML* child = nullptr;
    if (!node || !node->getChild(name, child))
        return nullptr;
    return child;
}

} // namespace

cTowerBase::cTowerBase(const Engine::iXML* document, int kind, const cNode* node, iTowerHost* host)
    : m_gameState(cGameState::getInstance()), m_host(host), m_kind(kind), m_node(node),
      m_heroProperties(kind, 0, 0, 0)
{
    // Created before the definition is read, because setLevel below already sets the burn level.
    m_burn = std::make_unique<cBurn>(childOf(document, "burn"));
    m_glow = std::make_unique<cGlow>(0.5f, 0.9f, 0.5f);

    // Only kinds 0 to 3 index the name table; another kind, such as -1, leaves the tower without a
    // definition, platforms or guns.
    Engine::iXML* kindNode = kind >= 0 && kind < 4 ? childOf(childOf(document, "towers"), kKindNames[kind]) : nullptr;
    Engine::iXML* definition = node && !node->getTowerName().empty() ? childOf(kindNode, node->getTowerName()) : nullptr;
    if (definition) {
        m_hasDefinition = true;
        m_platforms[0] = std::make_unique<gfxSprite>(definition, "platform");
        // A level without its own platform stays null here, and draw falls back to platform 0.
        for (int level = 1; level <= kMaxLevel; ++level) {
            const std::string name = "platform_" + std::to_string(level);
            if (Engine::iXML* levelPlatform = childOf(definition, name))
                m_platforms[level] = std::make_unique<gfxSprite>(levelPlatform);
        }
        if (Engine::iXML* head = childOf(definition, "head"))
            m_head = std::make_unique<gfxSprite>(head);
        // Half the average of width and height: a platform of 60 by 40 gives 25. The self_radius
        // attribute is then read over this value.
        m_radius = float(m_platforms[0]->getWidth() + m_platforms[0]->getHeight()) * 0.5f * 0.5f;
        Engine::stringToFloat(m_radius, definition->getAttribute("self_radius"));
        if (!std::isfinite(m_radius) || m_radius < 0.0f) {
            Engine::log("(WW) Tower '%s': self_radius refused; radius %g.", node->getTowerName().c_str(),
                        double(kDefaultRadius));
            m_radius = kDefaultRadius;
        }
        if (Engine::iXML* guns = childOf(definition, "guns")) {
            const int count = guns->getChildCount();
            for (int i = 0; i < count; ++i) {
                Engine::iXML* gun = nullptr;
                if (guns->getChildAt(i, gun) && gun)
                    m_guns.push_back(std::make_unique<cGun>(gun, node, host));
            }
        }
        // Has to come after the guns exist, since it hands each of them the attack speed and
        // level. It also fills the health.
        setLevel(0);
    }
    m_radiusSquared = m_radius * m_radius;
}

// Tells the tutorials and the host that this tower goes, while its members are still intact.
cTowerBase::~cTowerBase()
{
    if (const cGameState* state = cGameState::getInstance())
        if (iPlayerTutorials* tutorials = state->getPlayerTutorials())
            tutorials->onTowerDeleted(this);
    if (m_host)
        m_host->onTowerDeleted(this);
}

float cTowerBase::getFullHealth() const
{
    return m_node ? m_node->getHealth(m_level) : 0.0f;
}

int cTowerBase::getHealthPercent() const
{
    const float full = getFullHealth();
    // A type without health counts as destroyed, never as a division by 0.
    if (!(full > 0.0f))
        return 0;
    // Rounded up, so a tower with any health left shows at least 1: 0.5 of 200 is 0.25 percent and
    // gives 1. In the same way 199.5 of 200 gives 100.
    return toInt(std::ceil(double(m_health) * 100.0 / double(full)));
}

void cTowerBase::applyBurnLevel()
{
    // The burn level is the share of health left, so 1 stands for a whole tower.
    m_burn->setLevel(float(getHealthPercent()) / 100.0f);
}

// Besides the level this restores full health and clears m_ready, which makes the next update play
// the "ready_to_upgrade" sound. Experience stays as it is.
void cTowerBase::setLevel(int level)
{
    m_level = std::clamp(level, 0, kMaxLevel);
    m_ready = false;
    m_health = getFullHealth();
    // The recorded hero level never drops here, and a node above the recorded branch depth does
    // not touch it.
    if (m_node && m_node->getDepth() >= m_heroProperties.m_branchDepth)
        m_heroProperties.m_level = std::max(m_heroProperties.m_level, m_level);
    const float attackSpeed = m_node ? m_node->getAttackSpeed(m_level) : 0.0f;
    for (const auto& gun : m_guns) {
        gun->setAttackSpeed(attackSpeed);
        gun->setLevel(m_level);
    }
    applyBurnLevel();
}

void cTowerBase::setPosition(const Vector2& position)
{
    m_position = position;
    m_burn->setPosition(position);
}

bool cTowerBase::update(float dt, bool canShoot)
{
    m_glow->update(dt);
    // A shaking tower does not shoot; its guns lose their targets but are still updated.
    if (m_shake)
        canShoot = false;
    // Rebuilt on each update. Guns are served in order, and the host is given the enemies that
    // earlier guns have already taken.
    m_targets.clear();
    const float range = m_node ? m_node->getAttackRadius(m_level) : 0.0f;
    for (const auto& gun : m_guns) {
        // Also undoes the x shift that the shake left in the gun, so the shake does not add up
        // from frame to frame.
        gun->setPosition(m_position);
        if (canShoot) {
            cEnemyBase* target = m_host ? m_host->findTarget(m_position, range, m_node, m_targets) : nullptr;
            gun->setTarget(target);
            if (target)
                m_targets.push_back(target);
        } else {
            gun->setTarget(nullptr);
        }
        const float earned = gun->update(dt);
        // Experience stops at the level's threshold: with a threshold of 100, a tower at 95 that
        // earns 10 ends at 100. Once it can upgrade, further shots add nothing.
        if (!canUpgrade() && earned > 0.0f && m_node) {
            m_experience = std::min(m_experience + earned, m_node->getExperience(m_level));
            m_heroProperties.m_experience = std::max(m_heroProperties.m_experience, toHeroExperience(m_experience));
        }
    }
    // Plays the sound once after m_ready was cleared, not on each frame.
    if (!m_ready) {
        m_ready = true;
        playSound("ready_to_upgrade");
    }
    return m_health <= 0.0f;
}

// Below the last level the next sublevel must be purchased: with 2 purchased, level 0 can go to 1,
// but level 1 cannot go on. At the last level one of the two child branches needs a purchased
// sublevel.
bool cTowerBase::hasNextLevel() const
{
    if (!m_node)
        return false;
    if (m_level < kMaxLevel)
        return m_level + 1 < m_node->getPurchasedSublevels();
    for (int i = 0; i < 2; ++i) {
        const cNode* child = m_node->getChild(i);
        if (child && child->getPurchasedSublevels() > 0)
            return true;
    }
    return false;
}

bool cTowerBase::canUpgrade() const
{
    return m_node && m_experience >= m_node->getExperience(m_level) && hasNextLevel();
}

int cTowerBase::getRepairCost() const
{
    const float full = getFullHealth();
    if (!(full > 0.0f) || !m_node)
        return 0;
    // The lost share of health times the level's repair price, rounded to the nearest whole: 150
    // of 200 health at a price of 30 gives 7.5 and costs 8.
    return toInt((1.0 - double(m_health) / double(full)) * double(m_node->getRepairPrice(m_level)) + 0.5);
}

int cTowerBase::getSellPrice() const
{
    const float full = getFullHealth();
    if (!(full > 0.0f) || !m_node)
        return 0;
    // Scaled by the health left and rounded up: 150 of 200 health at a price of 45 gives 33.75, so
    // 34.
    return toInt(std::ceil(double(m_health) / double(full) * double(m_node->getSellPrice(m_level))));
}

// The flag works both ways: true on entry asks for the price in stars, and on return it tells
// whether the result is in stars. A tower that cannot upgrade yet is priced in stars even when
// money was asked for.
int cTowerBase::getUpgradePrice(int branch, bool& payInStars) const
{
    if (!m_node) {
        payInStars = true;
        return 1;
    }
    // A branch already recorded in the hero properties at this depth takes precedence over the one
    // passed in.
    int digit = m_heroProperties.getDigit(m_node->getDepth());
    const int b = m_level < kMaxLevel ? -1 : branch;
    if (digit == -1)
        digit = b;
    const cNode* priceNode = b == -1 ? m_node : m_node->getChild(digit);
    // Below the last level the price is that of the node's next level; at the last level it is
    // level 0 of the chosen child.
    const int index = m_level == kMaxLevel ? 0 : m_level + 1;
    int price = priceNode ? priceNode->getPrice(index) : 0;
    const bool upgradable = canUpgrade();
    // An upgrade also pays for the damage, so the repair cost is added.
    if (upgradable)
        price = toInt(double(price) + double(getRepairCost()));
    if (!payInStars && upgradable)
        return price;
    payInStars = true;
    // A rate of 0 or less would make every upgrade free or endless.
    const float rate = moneyPerStarRate > 0.0f && std::isfinite(moneyPerStarRate) ? moneyPerStarRate : 1.0f;
    // The fraction is dropped and the least price is one star: 250 at a rate of 100 gives 2, and
    // 40 gives 1.
    return std::max(1, toInt(double(price) / double(rate)));
}

int cTowerBase::getMoneyUpgradePrice(int branch) const
{
    bool payInStars = false;
    return getUpgradePrice(branch, payInStars);
}

void cTowerBase::repair(int money)
{
    if (!m_node)
        return;
    const int repairPrice = m_node->getRepairPrice(m_level);
    // The payment is limited to the price of a full repair.
    const int pay = std::min(money, repairPrice);
    if (m_host && pay > 0)
        m_host->addRepairMoney(pay);
    // A type whose repairs cost nothing is mended whole.
    if (repairPrice <= 0)
        m_health = getFullHealth();
    else
        m_health = (1.0f - float(getRepairCost() - pay) / float(repairPrice)) * getFullHealth();
    applyBurnLevel();
}

// Uses the holiday variant of the effect if its prototype exists and spawns, otherwise the plain
// one.
void cTowerBase::spawnEffect(const char* name, const Vector2& point) const
{
    if (!g_explodingManager)
        return;
    const int holiday = m_host ? m_host->getHolidayNumber() : 0;
    if (holiday != 0) {
        const std::string feast = "feast" + std::to_string(holiday) + "_" + name;
        if (g_explodingManager->findPrototype(feast.c_str()) && g_explodingManager->spawn(feast.c_str(), &point, false))
            return;
    }
    g_explodingManager->spawn(name, &point, false);
}

void cTowerBase::playSound(const char* name) const
{
    if (m_host)
        m_host->playSound(name);
}

void cTowerBase::playAutorepair()
{
    if (g_explodingManager)
        g_explodingManager->spawn("autorepair_tower", &m_position, false);
    // Survival mode shows the effect without the sounds; a missing game state counts as not
    // survival.
    if (!m_gameState || !m_gameState->isSurvivalMode()) {
        playSound("autorepair_tower");
        playSound("ras_autorepear");
    }
}

void cTowerBase::hit(float damage, const Vector2& point)
{
    // With autorepair on, the hit is absorbed: health does not change and only the repair effect
    // plays.
    if (m_autorepair) {
        playAutorepair();
        return;
    }
    // Checked before the damage is taken, so the hit that destroys the tower still shows its own
    // effect.
    if (m_health > 0.0f)
        spawnEffect("hit_tower", point);
    m_health -= damage;
    applyBurnLevel();
    // The tower is not removed here; the next update returns true for it.
    if (m_health <= 0.0f) {
        spawnEffect("explode_tower", m_position);
        playSound("explode_tower");
    }
}

void cTowerBase::setAutorepair(bool on)
{
    m_autorepair = on;
    // The percent is rounded up, so damage of less than one percent does not start a repair.
    if (getHealthPercent() < 100) {
        m_health = getFullHealth();
        m_burn->setLevel(1.0f);
        playAutorepair();
    }
}

// Brings back full health at the present level and puts the fire out without an effect or sound.
void cTowerBase::resurrect()
{
    m_health = getFullHealth();
    m_burn->setLevel(1.0f);
}

void cTowerBase::fillExperience()
{
    if (!m_node)
        return;
    // Sets exactly the threshold that canUpgrade compares with, so only the purchased levels can
    // still hold an upgrade back.
    m_experience = m_node->getExperience(m_level);
    m_heroProperties.m_experience = std::max(m_heroProperties.m_experience, toHeroExperience(m_experience));
}

// Takes over kind and experience only. Node and level come from followHeroPath, which reads these
// properties and so has to be called afterwards.
void cTowerBase::setHeroProperties(const cHeroTowerProperties& properties)
{
    m_heroProperties = properties;
    m_kind = properties.m_kind;
    m_experience = float(properties.m_experience);
}

// Walks from the root of the hero's kind down the recorded branches. A missing child ends the walk
// at the last node reached, and without a root the old node stays. Health and guns are not
// adjusted to the new level here.
void cTowerBase::followHeroPath()
{
    const cNode* node = g_towersHierarchy ? g_towersHierarchy->getRoot(m_heroProperties.m_kind) : nullptr;
    for (int step = 0; node && step < m_heroProperties.m_branchDepth; ++step) {
        const int digit = m_heroProperties.getDigit(step);
        // A digit below 1, including the -1 of an unrecorded branch, takes the first child.
        const cNode* child = node->getChild(digit < 1 ? 0 : digit);
        if (!child)
            break;
        node = child;
    }
    if (node)
        m_node = node;
    m_level = std::clamp(m_heroProperties.m_level, 0, kMaxLevel);
}

// Carries position, experience, hero record, gun direction and a running shake over to the tower
// that replaces the old one. Health is not copied.
void cTowerBase::copyFrom(const cTowerBase& old)
{
    setPosition(old.m_position);
    m_experience = old.m_experience;
    m_heroProperties = old.m_heroProperties;
    // A node deeper than the record means a new branch was entered, so the record moves there and
    // its level starts again at 0.
    if (m_node && m_heroProperties.m_branchDepth < m_node->getDepth()) {
        m_heroProperties.m_branchDepth = m_node->getDepth();
        m_heroProperties.m_level = 0;
    }
    // The first gun's angle goes to all the new guns, as the two towers may have different numbers
    // of them.
    const float angle = old.m_guns.empty() ? 0.0f : old.m_guns.front()->getAngle();
    for (const auto& gun : m_guns) {
        gun->setPosition(m_position);
        gun->setAngle(angle);
    }
    applyBurnLevel();
    if (old.m_shake)
        startShake(1, old.m_shakeValues);
}

void cTowerBase::startShake(int flag, const float values[cGun::SHAKE_VALUES])
{
    m_shake = flag != 0;
    // Kept so that copyFrom can start the same shake on a new tower. The array is read for any
    // flag, so it must be valid even when stopping.
    std::copy(values, values + cGun::SHAKE_VALUES, m_shakeValues);
    for (const auto& gun : m_guns)
        gun->setShake(flag, values);
}

void cTowerBase::setHighlight(bool on)
{
    m_highlight = on;
    m_glow->setEnabled(on);
}

void cTowerBase::draw(float scale)
{
    (void)scale;
    // A level without its own picture uses the base platform, which is null for a tower without a
    // definition.
    gfxSprite* platform = m_platforms[m_level] ? m_platforms[m_level].get() : m_platforms[0].get();
    m_glow->begin();
    if (platform)
        platform->drawTransformed(m_position.x, m_position.y, 0.0f, 1.0f, 0.0f);
    m_glow->end();
}

// Layer 0 draws the gun pictures, 1 their fire effects, 2 the head and 3 the burning. Layer 5
// draws all of these in one call, with the head over the guns and the fire on top.
void cTowerBase::drawLayer(int layer, float scale)
{
    m_glow->begin();
    if (layer == 0 || layer == 1 || layer == 5) {
        for (const auto& gun : m_guns) {
            if (layer != 1)
                gun->draw(0, scale);
            if (layer != 0)
                gun->draw(1, scale);
        }
    }
    if ((layer == 2 || layer == 5) && m_head)
        m_head->drawTransformed(m_position.x, m_position.y, 0.0f, 1.0f, 0.0f);
    if (layer == 3 || layer == 5)
        m_burn->draw();
    m_glow->end();
}

bool cTowerBase::save(Engine::iFile* file)
{
    if (!file)
        return false;
    // Copied into types of fixed size, because the raw bytes are written.
    const int32_t level = m_level;
    const uint8_t ready = m_ready ? 1 : 0;
    const uint8_t autorepair = m_autorepair ? 1 : 0;
    // Fire beyond a tower's health leaves it below 0; the saved battle takes
    // a destroyed tower at 0 and refuses a negative health as damage.
    const float savedHealth = std::max(0.0f, m_health);
    // The order has to match the reads in load. The chain stops at the first write that fails.
    return writeValue(file, level) && writeValue(file, ready) && writeValue(file, autorepair) &&
        writeValue(file, m_position.x) && writeValue(file, m_position.y) && writeValue(file, savedHealth) &&
        writeValue(file, m_experience) && writeValue(file, m_radius) && writeValue(file, m_radiusSquared);
}

bool cTowerBase::load(Engine::iFile* file)
{
    if (!file)
        return false;
    int32_t level = 0;
    uint8_t ready = 0, autorepair = 0;
    Vector2 position;
    float health = 0.0f, experience = 0.0f, radius = 0.0f, radiusSquared = 0.0f;
    // Everything is read into locals first, so a short or refused record leaves the tower
    // unchanged.
    if (!readValue(file, level) || !readValue(file, ready) || !readValue(file, autorepair) ||
        !readValue(file, position.x) || !readValue(file, position.y) || !readValue(file, health) ||
        !readValue(file, experience) || !readValue(file, radius) || !readValue(file, radiusSquared)) {
        Engine::log("(EE) Tower: the saved mission ends early.");
        return false;
    }
    if (level < 0 || level > kMaxLevel || !std::isfinite(position.x) || !std::isfinite(position.y) ||
        !std::isfinite(health) || !std::isfinite(experience) || !std::isfinite(radius) || radius < 0.0f) {
        Engine::log("(EE) Tower: saved values refused (level %d).", int(level));
        return false;
    }
    m_level = level;
    m_ready = ready != 0;
    m_autorepair = autorepair != 0;
    setPosition(position);
    // Needs the level set above, since full health depends on it. Saved health beyond the full
    // value is cut, and a type without health keeps what was saved.
    m_health = std::min(health, getFullHealth() > 0.0f ? getFullHealth() : health);
    m_experience = experience;
    m_radius = radius;
    // Computed from the radius, not taken from the file, so the two cannot disagree; the stored
    // value is read only to keep the place in the file.
    m_radiusSquared = radius * radius;
    // The guns fire at the saved level's rate (not level 0's) and the fire
    // shows the saved damage; the saved health stays.
    const float attackSpeed = m_node ? m_node->getAttackSpeed(m_level) : 0.0f;
    for (const auto& gun : m_guns) {
        gun->setAttackSpeed(attackSpeed);
        gun->setLevel(m_level);
    }
    applyBurnLevel();
    return true;
}
