/*
 * Keeps the projectile prototypes and the projectiles in flight, and turns every arrival into
 * damage. Prototypes are parsed into a map by name; a shot looks one up, builds the class its kind
 * asks for and appends it to the list. update then moves each projectile, applies its hit and
 * drops it once it is finished. The host lists the possible victims: enemies are hurt through it,
 * towers directly.
 */
#include "cBulletsManager.h"

#include "cBulletBase.h"
#include "cBulletFireball.h"
#include "cBulletFlame.h"
#include "cTowerBase.h"
#include "game/world/cNode.h"
#include "iTowerHost.h"
#include "system/documents/gameDocument.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <cmath>

namespace {

// Whether a victim at distance d from the centre of a splash that reaches
// `reach` is hit, and by which share of the power: all of it at the centre,
// none at the rim. A splash that reaches nowhere hits nothing (rather than
// dividing by zero).
bool splashFactor(float d, float reach, float& factor)
{
    // The negated comparisons also turn away values that are not numbers. A victim exactly at the
    // rim passes, with a factor of 0.
    if (!(reach > 0.0f) || !(d <= reach))
        return false;
    // For a reach of 50, a victim at distance 20 takes 1 - 20 / 50 = 0.6 of the power.
    factor = 1.0f - d / reach;
    return true;
}

std::string narrowAttribute(const Engine::iXML& node, const char* name)
{
    std::string value;
    Engine::stringToNarrow(value, node.getAttribute(name));
    return value;
}

// The value passed in is the default, kept when the converter writes nothing.
float floatAttribute(const Engine::iXML& node, const char* name, float value)
{
    Engine::stringToFloat(value, node.getAttribute(name));
    return value;
}

// Only a bad speed makes this answer false, and the caller then drops the prototype. Unusable
// scales, spin and spacing are replaced by harmless values instead.
bool readPrototype(const std::string& name, const Engine::iXML& node, sBulletPrototype& prototype)
{
    prototype.name = name;
    prototype.range.fromString(node.getAttribute("range"));
    prototype.power.fromString(node.getAttribute("power"));
    prototype.speed.fromString(node.getAttribute("speed"));
    for (int level = 0; level < 3; ++level) {
        // The test rejects zero, negative and non-number speeds, and the finite check rejects
        // infinity. Speeds of 300, 320 and 0 therefore fail at level 2, and one failing level is
        // enough.
        const float speed = prototype.speed.get(level);
        // A projectile without speed never arrives: its hit would never land
        // and it would stay in the mission for good.
        if (!(speed > 0.0f) || !std::isfinite(speed)) {
            Engine::log("(EE) Bullet '%s': the speed of level %d is %g; the bullet is left out.", name.c_str(), level,
                        double(speed));
            return false;
        }
    }

    Engine::iXML* child = nullptr;
    if (node.getChild("sound", child) && child) {
        prototype.sound = narrowAttribute(*child, "name");
        prototype.soundFast = narrowAttribute(*child, "name_fast");
        Engine::stringToBool(prototype.soundAtEnd, child->getAttribute("sound_at_end"));
    }
    // Reset so that a failed lookup cannot leave the previous child in the pointer.
    child = nullptr;
    if (node.getChild("bullet", child) && child) {
        prototype.sprite = std::make_shared<gfxSprite>(child);
        prototype.scaleMin = floatAttribute(*child, "scale_min", 1.0f);
        prototype.scaleMax = floatAttribute(*child, "scale_max", 1.0f);
        prototype.rotateSpeed = floatAttribute(*child, "rotate_speed", 0.0f);
        // Both scales are reset together because a projectile uses their difference as the amount
        // it grows.
        if (!std::isfinite(prototype.scaleMin) || !std::isfinite(prototype.scaleMax)) {
            Engine::log("(WW) Bullet '%s': its scales are not numbers; it keeps scale 1.", name.c_str());
            prototype.scaleMin = prototype.scaleMax = 1.0f;
        }
        if (!std::isfinite(prototype.rotateSpeed))
            prototype.rotateSpeed = 0.0f;
    }
    child = nullptr;
    // When a node holds both children, flame wins and the fireball settings are not read.
    if (node.getChild("flame", child) && child) {
        prototype.kind = sBulletPrototype::KIND_FLAME;
    } else if (node.getChild("fireball", child) && child) {
        prototype.kind = sBulletPrototype::KIND_FIREBALL;
        Engine::stringToUInt(prototype.fireballCount, child->getAttribute("count"));
        prototype.fireballDelta = floatAttribute(*child, "delta", 0.0f);
        prototype.fireballEffect = narrowAttribute(*child, "name");
        if (prototype.fireballCount > cBulletsManager::kMaxFireballCount) {
            Engine::log("(WW) Bullet '%s': %u fireball effects; %u are made.", name.c_str(),
                        prototype.fireballCount, cBulletsManager::kMaxFireballCount);
            prototype.fireballCount = cBulletsManager::kMaxFireballCount;
        }
        // A spacing that is not finite would spoil every offset of the row; 0 puts all effects on
        // the flight line.
        if (!std::isfinite(prototype.fireballDelta))
            prototype.fireballDelta = 0.0f;
    }
    return true;
}

} // namespace

cBulletsManager::cBulletsManager(iTowerHost* host) : m_host(host)
{
    // A missing file is only logged. The map then stays empty and each shot answers 0 without
    // making a projectile.
    if (!readGameDocument(kFileName, [this](Engine::iXML& root) { readPrototypes(root); }))
        Engine::log("(EE) File '%s' not found.", kFileName);
}

// The second argument carries no data; passing nullptr merely selects this constructor.
cBulletsManager::cBulletsManager(iTowerHost* host, std::nullptr_t) : m_host(host) {}

cBulletsManager::~cBulletsManager() = default;

int cBulletsManager::readPrototypes(const Engine::iXML& root)
{
    int taken = 0;
    const int count = root.getChildCount();
    for (int i = 0; i < count; ++i) {
        Engine::iXML* node = nullptr;
        std::string name;
        // Names are compared with the prototypes already taken, so after a refused node a later
        // one of the same name still gets its chance.
        if (!root.getChildAt(i, node, &name) || !node || m_prototypes.count(name))
            continue;
        sBulletPrototype prototype;
        if (!readPrototype(name, *node, prototype))
            continue;
        m_prototypes.emplace(name, std::move(prototype));
        ++taken;
    }
    return taken;
}

const sBulletPrototype* cBulletsManager::findPrototype(const std::string& name) const
{
    auto it = m_prototypes.find(name);
    // The address stays valid while further prototypes are added, because a map does not move its
    // elements.
    return it == m_prototypes.end() ? nullptr : &it->second;
}

bool cBulletsManager::hasPrototype(const std::string& name) const
{
    return findPrototype(name) != nullptr;
}

cBulletBase* cBulletsManager::create(const sBulletPrototype& prototype, int level, const Vector2& start,
                                     const Vector2& targetPoint)
{
    std::unique_ptr<cBulletBase> bullet;
    cBulletFireball* fireball = nullptr;
    if (prototype.kind == sBulletPrototype::KIND_FLAME) {
        bullet = std::make_unique<cBulletFlame>();
    } else if (prototype.kind == sBulletPrototype::KIND_FIREBALL) {
        auto made = std::make_unique<cBulletFireball>();
        // Kept because loadFireballs is not part of the base class. Moving the owning pointer does
        // not move the object, so this one remains good.
        fireball = made.get();
        bullet = std::move(made);
    } else {
        bullet = std::make_unique<cBulletBase>();
    }
    // The base load comes first: the fireball effects are placed from the position and direction
    // it sets.
    bullet->load(prototype, level, start, targetPoint, m_host);
    if (fireball)
        fireball->loadFireballs(prototype);
    m_bullets.push_back(std::move(bullet));
    // The list owns the projectile; the pointer is for finishing the setup and is good only until
    // the projectile is removed.
    return m_bullets.back().get();
}

float cBulletsManager::createBullet2(const std::string& name, const Vector2& start, const Vector2& targetPoint,
                                     const cNode* node, int level, cEnemyBase* target)
{
    const sBulletPrototype* prototype = findPrototype(name);
    if (!prototype)
        return 0.0f;
    cBulletBase* bullet = create(*prototype, level, start, targetPoint);
    bullet->setTarget(target, node);
    // This is the full power of the level, before distance or hit coefficients reduce it, and it
    // is answered whether or not the shot later hurts anything.
    return bullet->getPower();
}

float cBulletsManager::createBullet(const std::string& name, const Vector2& start, const Vector2& targetPoint,
                                    float multiplier)
{
    const sBulletPrototype* prototype = findPrototype(name);
    if (!prototype)
        return 0.0f;
    cBulletBase* bullet = create(*prototype, 0, start, targetPoint);
    // The flag decides in hit that towers are the victims. No target or node is set, so a tower is
    // not singled out for a full hit.
    bullet->setHitsTowers(true);
    // A prototype power of 20 with a multiplier of 1.5 becomes 30, which is also the answer.
    bullet->scalePower(multiplier);
    return bullet->getPower();
}

void cBulletsManager::update(float dt)
{
    size_t i = 0;
    // The size is read anew in each pass because projectiles leave the list during the loop.
    while (i < m_bullets.size()) {
        cBulletBase& bullet = *m_bullets[i];
        const bool finished = bullet.update(dt);
        // The hit must come before the removal below, since a plain projectile arrives and
        // finishes in the same update. Marking it exploded keeps a fireball, which stays while its
        // effects burn, from hitting again in every following frame.
        if (bullet.hasArrived()) {
            hit(bullet);
            bullet.setExploded();
        }
        // Erasing moves the next projectile to index i, so the index advances only when nothing
        // was removed; otherwise one would miss its update.
        if (finished)
            m_bullets.erase(m_bullets.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

void cBulletsManager::draw()
{
    for (const auto& bullet : m_bullets)
        bullet->draw();
}

void cBulletsManager::clear()
{
    m_bullets.clear();
}

void cBulletsManager::onEnemyRemoved(const cEnemyBase* enemy)
{
    // Several projectiles may aim at the same enemy, so the search does not stop at the first.
    for (const auto& bullet : m_bullets)
        bullet->forgetTarget(enemy);
}

void cBulletsManager::hit(const cBulletBase& bullet)
{
    if (!m_host)
        return;
    const float range = bullet.getRange();
    const float power = bullet.getPower();
    // The splash is centred on the aimed point and not on the projectile, whose last step may have
    // carried it further.
    const Vector2& centre = bullet.getTargetPoint();

    if (bullet.hitsTowers()) {
        std::vector<cTowerBase*> towers;
        m_host->getBuiltTowers(towers);
        for (cTowerBase* tower : towers) {
            const float d = (tower->getPosition() - centre).length();
            // The tower's radius extends the reach, so touching its edge counts. With range 40,
            // radius 20 and distance 30 the factor is 1 - 30 / 60 = 0.5.
            float factor = 0.0f;
            if (splashFactor(d, range + tower->getRadius(), factor))
                tower->hit(factor * power, centre);
        }
        // An enemy shot ends here and does not touch enemies.
        return;
    }

    std::vector<cEnemyBase*> enemies;
    m_host->getEnemies(enemies);
    const cNode* node = bullet.getNode();
    for (cEnemyBase* enemy : enemies) {
        // A shot without a node counts every kind of enemy fully.
        const float coefficient = node ? node->getHitCoefficient(m_host->getEnemyKind(enemy)) : 1.0f;
        // This comes before the test for the aimed enemy, so a kind with coefficient 0 takes
        // nothing even when it was the target.
        if (!(coefficient > 0.0f))
            continue;
        // No distance is measured here: the enemy may have walked on since the shot and still
        // takes the whole power times its coefficient.
        if (enemy == bullet.getTarget()) {
            m_host->hitEnemy(enemy, coefficient * power, bullet.isFlame());
            continue;
        }
        const float d = (m_host->getEnemyPosition(enemy, 0.0f) - centre).length();
        float factor = 0.0f;
        // With power 100, coefficient 0.5, a reach of 50 and distance 25, the enemy takes 0.5 *
        // 100 * 0.5 = 25.
        if (splashFactor(d, range + m_host->getEnemyRadius(enemy), factor))
            m_host->hitEnemy(enemy, factor * power * coefficient, bullet.isFlame());
    }
}
