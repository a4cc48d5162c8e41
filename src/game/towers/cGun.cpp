/*
 * Runs the guns that a tower carries. The caller sets position and target first, then calls
 * update, which turns the gun, fires if it can, moves the shot effect to the muzzle and applies
 * the shake last. Position is therefore rewritten by the caller between updates, while angle,
 * reload timer and barrel side persist. Enemies, bullets and slow effects are reached through the
 * host, and without a host no bullet is made.
 */
#include "cGun.h"

#include "cBulletsManager.h"
#include "cGunAnimated.h"
#include "game/state/cGameState.h"
#include "game/world/cNode.h"
#include "game/world/geometry.h"
#include "iTowerHost.h"
#include "sDampedOscillator.h"
#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/renderSettings.h"

#include "converters.h"
#include "iXML.h"
#include "mathUtils.h"

#include <cmath>

namespace {

// Pi / 180: turns the rotation speed from degrees into the radians that the angles here use.
constexpr float kDegree = 0.017453292519943295f;

// Turns the vector by an angle in radians: (10, 4) turned by a quarter turn becomes (-4, 10).
Vector2 rotated(const Vector2& v, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return Vector2(v.x * c - v.y * s, v.x * s + v.y * c);
}

// A missing game state counts as not paused.
bool isPaused()
{
    const cGameState* state = cGameState::getInstance();
    return state && state->isPaused();
}

} // namespace

cGun::cGun(Engine::iXML* gunElement, const cNode* node, iTowerHost* host) : m_host(host), m_node(node)
{
    std::string fireName, fireName2;
    if (gunElement) {
        Engine::stringToVector2(m_offset, gunElement->getAttribute("position"));
        Engine::stringToNarrow(m_bulletName, gunElement->getAttribute("bullet_name"));
        Engine::stringToFloat(m_rotationSpeed, gunElement->getAttribute("rotation_speed"));
        Engine::stringToFloat(m_forestalling, gunElement->getAttribute("forestalling"));
        Engine::stringToBool(m_flamethrower, gunElement->getAttribute("flamethrower"));
        Engine::stringToNarrow(fireName, gunElement->getAttribute("fire_name"));
        Engine::stringToNarrow(fireName2, gunElement->getAttribute("fire_name2"));
        // A NaN or infinite value would spread into the angle and the muzzle position and never
        // leave them, so it falls back to zero.
        if (!std::isfinite(m_rotationSpeed))
            m_rotationSpeed = 0.0f;
        if (!std::isfinite(m_forestalling))
            m_forestalling = 0.0f;
        if (!std::isfinite(m_offset.x) || !std::isfinite(m_offset.y))
            m_offset = Vector2();
    }

    if (!fireName.empty()) {
        m_fire.reset(spawnEffect(fireName, true));
        if (m_fire) {
            // The gun updates and draws its shot effect itself, held until
            // the first shot.
            removeExternalEmitter(m_fire.get());
            m_fire->m_state = cEmitter::STATE_HELD;
            if (!m_flamethrower)
                m_fire->moveTo(m_position + m_offset);
        }
    }
    // Unlike the first effect this one stays on the external list; update only turns it and
    // setPosition moves it, though the gun owns it too.
    if (!fireName2.empty())
        m_fire2.reset(spawnEffect(fireName2, false));

    m_animation = std::make_unique<cGunAnimated>(gunElement);
}

cGun::~cGun() = default;

// Prefers the holiday variant, such as "feast3_tower_2_shot" for holiday 3, and falls back to the
// plain name when that prototype is missing or does not spawn. Returns null without a manager. Low
// performance keeps the forced "tower_2_shot" plain.
cEmitter* cGun::spawnEffect(const std::string& name, bool forced) const
{
    if (!g_explodingManager)
        return nullptr;
    const int holiday = m_host ? m_host->getHolidayNumber() : 0;
    const bool plainOnly = forced && name == "tower_2_shot" && s_performanceLevel == PERFOMANCE_LOW;
    if (holiday != 0 && !plainOnly) {
        const std::string feast = "feast" + std::to_string(holiday) + "_" + name;
        if (g_explodingManager->findPrototype(feast.c_str()))
            if (cEmitter* effect = g_explodingManager->spawnExternal(feast.c_str(), nullptr, forced))
                return effect;
    }
    return g_explodingManager->spawnExternal(name.c_str(), nullptr, forced);
}

void cGun::setPosition(const Vector2& towerPosition)
{
    m_position = towerPosition;
    // Only a provisional place: the next update moves this effect on to the muzzle.
    if (m_fire && !m_flamethrower)
        m_fire->moveTo(m_position);
    if (m_fire2)
        m_fire2->moveTo(m_position);
}

void cGun::setTarget(cEnemyBase* enemy)
{
    m_target = enemy;
    if (enemy) {
        const Vector2 aim = m_host ? m_host->getEnemyPosition(enemy, m_forestalling) : m_position;
        const Vector2 way = aim - m_position;
        // With no distance there is no direction, so the last target angle stays. The same happens
        // without a host, where the aim is the gun's own position.
        if (way.x != 0.0f || way.y != 0.0f)
            m_targetAngle = std::atan2(way.y, way.x);
    } else if (m_fire) {
        m_fire->m_state = cEmitter::STATE_HELD;
    }
}

void cGun::setAttackSpeed(float attackSpeed)
{
    // A gun whose type has no attack speed never fires, rather than
    // reloading for an infinite or negative time.
    m_reloadPeriod = attackSpeed > 0.0f && std::isfinite(attackSpeed) ? 1.0f / attackSpeed : INFINITY;
}

void cGun::setAngle(float angle)
{
    // Setting both angles keeps the gun from turning back to an older target angle on the next
    // update.
    m_angle = m_targetAngle = angle;
}

Vector2 cGun::getMuzzle() const
{
    return m_position + rotated(m_offset, m_angle);
}

float cGun::update(float dt)
{
    m_animation->update(dt);

    bool ready = false;
    // A pause stops the reload and the firing, but the turning and the animation below go on with
    // dt.
    if (!isPaused()) {
        // The frame that brings the timer to zero does not fire yet. With a period of 0.5 and a dt
        // of 0.25, two frames count down and the third one fires.
        if (m_reloadTimer > 0.0f)
            m_reloadTimer = std::max(0.0f, m_reloadTimer - dt);
        else
            ready = true;
    }

    const bool aimed = turnTowards(dt, m_targetAngle, kAimTolerance, m_rotationSpeed * kDegree, m_angle);
    // Taken before the offset is mirrored below, so the bullet and the effect of this frame leave
    // from the barrel that fires now.
    const Vector2 muzzle = getMuzzle();

    float earned = 0.0f;
    // The reload period is infinite for a gun without attack speed; the finite check keeps such a
    // gun from firing even with its timer at zero.
    if (aimed && m_target && ready && std::isfinite(m_reloadPeriod)) {
        m_reloadTimer = m_reloadPeriod;
        m_animation->fire();
        if (m_fire)
            m_fire->restart();
        // Mirrors the offset across the barrel axis, so the next shot leaves from the other side:
        // y of 6 becomes -6, then 6 again. An offset with y of 0 has one muzzle.
        m_offset.y = -m_offset.y;
        const Vector2 targetPoint = m_host ? m_host->getEnemyPosition(m_target, m_forestalling) : m_position;
        if (m_node && m_host) {
            const int kind = m_host->getEnemyKind(m_target);
            float factor = 1.0f, time = 0.0f, probability = 0.0f;
            // Slow and damage factor are rolled separately, so one shot can apply both, one or
            // neither. A time of zero means no effect, whatever the probability.
            m_node->getSlow(kind, m_level, factor, time, probability);
            if (time > 0.0f && Engine::randomFloat(0.0f, 1.0f) <= probability)
                m_host->applySlow(m_target, factor, time);
            m_node->getDamageFactor(kind, m_level, factor, time, probability);
            if (time > 0.0f && Engine::randomFloat(0.0f, 1.0f) <= probability)
                m_host->applyDamageFactor(m_target, factor, time);
        }
        if (cBulletsManager* bullets = m_host ? m_host->getBulletsManager() : nullptr)
            earned = bullets->createBullet2(m_bulletName, muzzle, targetPoint, m_node, m_level, m_target);
    }

    if (m_fire) {
        if (m_flamethrower) {
            m_fire->setPosition(&muzzle);
        } else {
            m_fire->moveTo(muzzle);
        }
        m_fire->setAngle(m_angle);
        m_fire->update(dt);
    }
    if (m_fire2)
        m_fire2->setAngle(m_angle);

    // Comes after the muzzle is computed, so the shake shifts what is drawn and not where this
    // frame's shot starts.
    updateShake(dt);
    return earned;
}

void cGun::draw(int layer, float scale)
{
    (void)scale;
    if (layer == 0) {
        m_animation->draw(m_position, m_angle, 1.0f);
    } else if (layer == 1) {
        if (m_fire)
            m_fire->draw(-1);
        if (m_fire2)
            m_fire2->draw(-1);
    }
}

void cGun::setShake(int flag, const float values[SHAKE_VALUES])
{
    // The oscillator's base is not set here but in the next updateShake, when the gun has its
    // current position.
    if (flag == 1) {
        m_oscillator = std::make_unique<sDampedOscillator>();
        m_oscillator->setParams(values[SHAKE_START], values[SHAKE_END], values[SHAKE_AMPLITUDE],
                                values[SHAKE_DAMPING], values[SHAKE_FREQUENCY]);
        m_shakeRestart = true;
        m_shake = true;
        return;
    }
    // A base of zero leaves x as it is.
    if (m_oscillator && m_oscillator->getBase() != 0.0f)
        m_position.x = m_oscillator->getBase();
    m_oscillator.reset();
    m_shake = false;
}

void cGun::updateShake(float dt)
{
    if (!m_shake || !m_oscillator)
        return;
    // Divides the speed-up out of the time step: with a factor of 2, a dt of 0.04 advances the
    // shake by 0.02.
    const cGameState* state = cGameState::getInstance();
    if (state && state->m_speedUp && state->m_speedFactor > 0)
        dt /= float(state->m_speedFactor);
    if (m_shakeRestart) {
        // The base is taken once per shake; taking it again later would make already shaken
        // positions the new centre.
        m_oscillator->setBase(m_position.x);
        m_shakeRestart = false;
    }
    m_position.x = m_oscillator->evaluate(dt);
}

void cGun::setColor(uint32_t argb)
{
    m_animation->setColor(argb);
}
