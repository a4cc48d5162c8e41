/*
 * Aims a gun and fires it, with two countdowns: one between shots, one for the halt on a new
 * target. A step goes from setTransform, which places the gun and aims it along the unit, to
 * setTarget, which turns the aim to the tower, to update, which rotates, checks both countdowns
 * and asks the host for a bullet. That order matters, since setTransform overwrites the aim.
 */
#include "cCannon.h"

#include "converters.h"
#include "game/world/geometry.h"
#include "iEnemyHost.h"
#include "iXML.h"
#include "mathUtils.h"
#include "partTransform.h"
#include "system/particles/cMatrix.h"
#include "system/render/gfxSprite.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kOneDegree = kPi / 180.0f;

} // namespace

cCannon::cCannon(Engine::iXML* node, iEnemyHost* host) : m_host(host)
{
    if (node) {
        Engine::stringToFloat(m_attackRadius, node->getAttribute("attack_radius"));
        float attackSpeed = 1.0f;
        Engine::stringToFloat(attackSpeed, node->getAttribute("attack_speed"));
        // The units file refuses a rate of 0 or below; a gun made from any
        // other node keeps one shot a second rather than an endless period.
        if (attackSpeed > 0.0f && std::isfinite(attackSpeed))
            m_firePeriod = 1.0f / attackSpeed;
        Engine::stringToFloat(m_rotationSpeed, node->getAttribute("rotation_speed"));
        Engine::stringToVector2(m_offset, node->getAttribute("position"));
        Engine::stringToNarrow(m_bulletName, node->getAttribute("bullet_name"));
        m_sprite = std::make_unique<gfxSprite>(node);
    } else {
        // An empty sprite stands in, so the other methods can use it without a null test.
        m_sprite = std::make_unique<gfxSprite>();
    }
    m_sprite->setTrimmed(true);
    if (m_host) {
        const int holiday = m_host->getHolidayNumber();
        if (holiday != 0) {
            // With holiday 2 and a bullet named "shell" this asks for "feast2_shell"; the plain
            // name stays when the host has no such bullet.
            const std::string feast = "feast" + std::to_string(holiday) + "_" + m_bulletName;
            if (m_host->hasBullet(feast))
                m_bulletName = feast;
        }
    }
    m_fire.duration = m_firePeriod;
}

cCannon::~cCannon() = default;

void cCannon::setColor(uint32_t argb)
{
    m_sprite->setColor(argb);
}

void cCannon::setTransform(const Vector2& unitPosition, float unitAngle, const cMatrix& unitTransform)
{
    m_aimAngle = unitAngle;
    m_worldPosition = placeOnUnit(unitPosition, unitTransform, m_offset);
}

void cCannon::setTarget(cTowerBase* tower)
{
    // The earlier target is kept, not cleared, while the gun may not fire.
    if (!m_mayShoot)
        return;
    // Giving the same tower again must not restart the halt, or a caller repeating its target
    // every step would keep the gun from ever firing.
    if (tower && tower != m_target)
        m_stop.restart();
    m_target = tower;
    sTowerTarget where;
    if (tower && m_host && m_host->describeTower(tower, where))
        m_aimAngle = (where.position - m_worldPosition).getAngle();
}

bool cCannon::update(float dt)
{
    // One pass of turnTowards, its step the turn this update allows (never
    // past the aim), so the gun turns at its rotation speed in degrees a
    // second and is aimed within one degree.
    const float before = std::fabs(wrapAngle(m_aimAngle - m_angle, kTwoPi));
    // At 90 degrees a second and a step of 0.1 seconds the gun may turn 9 degrees; with 4 left to
    // go it turns just 4.
    const float step = std::min(m_rotationSpeed * kPi / 180.0f * dt, before);
    turnTowards(step, m_aimAngle, kOneDegree, kOneDegree, m_angle);
    const bool aimed = std::fabs(wrapAngle(m_aimAngle - m_angle, kTwoPi)) <= kOneDegree;

    if (!m_mayShoot)
        return false;
    // Runs before the aim is tested, so the time spent turning counts towards the next shot.
    m_fire.update(dt);
    if (!aimed || !m_fire.isExpired())
        return false;

    m_mayMove = m_stop.update(dt);
    sTowerTarget target;
    if (!m_target || !m_host || !m_host->describeTower(m_target, target) || target.healthPercent < 1) {
        // With nothing left to shoot at, the unit is released at once, even if its halt has time
        // left.
        m_mayMove = true;
        return false;
    }
    if (!m_stop.isExpired())
        return false;
    // Restarted only when a shot really goes off, so a gun held back by its halt fires as soon as
    // that ends.
    m_fire.restart();
    const float r = target.radius;
    // Scatters the shot over a square centred on the tower: a radius of 20 gives offsets from -10
    // to 10 on each axis.
    const float dx = r * 0.5f - Engine::randomFloat(0.0f, r);
    const float dy = r * 0.5f - Engine::randomFloat(0.0f, r);
    m_host->createBullet(m_bulletName, m_worldPosition, target.position + Vector2(dx, dy), m_factors.hitPower);
    return true;
}

void cCannon::draw()
{
    m_sprite->drawTransformed(m_worldPosition.x, m_worldPosition.y, m_angle, 1.0f, 1.0f);
}

void cCannon::applyWaveFactors(const sWaveFactors& factors)
{
    m_factors = factors;
    // Scales the period left by earlier calls, so factors multiply: 1 second with 0.5 applied
    // twice becomes 0.25. The countdown holds its own copy of the duration and has to be set
    // again.
    m_firePeriod *= factors.speedAttack;
    m_fire.duration = m_firePeriod;
}
