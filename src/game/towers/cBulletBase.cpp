/*
 * Flies one projectile along a fixed line and tells its owner when it is there. load takes the
 * level's numbers from the prototype, and from then on update alone drives the flight by using up
 * the remaining distance. Being finished and having a hit to apply are separate answers:
 * hasArrived stays true after arrival until setExploded is called, so the owner can apply the hit
 * exactly once.
 */
#include "cBulletBase.h"

#include "game/state/cGameState.h"
#include "iTowerHost.h"
#include "sBulletPrototype.h"

#include "mathUtils.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

} // namespace

cBulletBase::cBulletBase() = default;

cBulletBase::~cBulletBase() = default;

void cBulletBase::load(const sBulletPrototype& prototype, int level, const Vector2& start, const Vector2& targetPoint,
                       iTowerHost* host)
{
    m_host = host;
    m_position = start;
    m_targetPoint = targetPoint;
    // The direction is fixed here, so the flight does not follow a moving enemy. If start and
    // target coincide the distance is 0 and the first update already arrives.
    const Vector2 way = targetPoint - start;
    m_direction = std::atan2(way.y, way.x);
    m_rotation = m_direction;
    m_totalDistance = m_distanceLeft = way.length();

    m_range = prototype.range.get(level);
    m_power = prototype.power.get(level);
    m_speed = prototype.speed.get(level);

    const cGameState* state = cGameState::getInstance();
    const bool speedUp = state && state->m_speedUp;
    m_soundName = speedUp && !prototype.soundFast.empty() ? prototype.soundFast : prototype.sound;
    if (host && !m_soundName.empty()) {
        // With holiday 2 and the sound "shot" the name tried is "feast2_shot"; the plain name
        // stays when the host has no such sound.
        if (const int holiday = host->getHolidayNumber()) {
            const std::string feast = "feast" + std::to_string(holiday) + "_" + m_soundName;
            if (host->hasSound(feast))
                m_soundName = feast;
        }
    }
    m_soundAtEnd = prototype.soundAtEnd;
    if (!m_soundAtEnd && host && !m_soundName.empty())
        host->playSound(m_soundName);

    // Each projectile draws its own copy of the sprite, since the prototype is shared by all its
    // shots.
    if (prototype.sprite)
        m_sprite = std::make_unique<gfxSprite>(*prototype.sprite);
    m_scaleMin = prototype.scaleMin;
    m_rotateSpeed = prototype.rotateSpeed;
    // A spinning projectile starts at a random angle instead of facing its flight, so shots fired
    // together do not turn in step.
    if (m_rotateSpeed > 0.0f)
        m_rotation = Engine::randomFloat(-kPi, kPi);
    m_scaleAmplitude = prototype.scaleMax - prototype.scaleMin;
}

void cBulletBase::setTarget(cEnemyBase* target, const cNode* node)
{
    m_target = target;
    m_node = node;
}

void cBulletBase::forgetTarget(const cEnemyBase* enemy)
{
    // Only the addresses are compared; the enemy itself is not read.
    if (enemy && m_target == enemy)
        m_target = nullptr;
}

void cBulletBase::draw()
{
    if (m_sprite)
        m_sprite->drawTransformed(m_position.x, m_position.y, m_rotation, m_scale, 0.0f);
}

bool cBulletBase::update(float dt)
{
    // The last step is not shortened, so the position can end beyond the target point and the
    // distance left can fall below 0.
    const float step = m_speed * dt;
    const Vector2 move(std::cos(m_direction) * step, std::sin(m_direction) * step);
    m_position += move;
    m_rotation += m_rotateSpeed * dt;
    const float d = move.length();
    m_distanceLeft -= d;
    // Distance left also means that the total distance is above 0, which keeps the division valid.
    // With scales 1 and 1.5 the sine gives 1 at the start, 1.5 halfway and nearly 1 again at the
    // end.
    if (m_distanceLeft > 0.0f && m_scaleAmplitude > 0.0f) {
        m_scale = std::sin(m_travelled / m_totalDistance * kPi) * m_scaleAmplitude + m_scaleMin;
        m_travelled += d;
    }
    if (m_distanceLeft <= 0.0f && m_soundAtEnd) {
        // Cleared before playing, so a further update after the arrival does not repeat the sound.
        m_soundAtEnd = false;
        if (m_host && !m_soundName.empty())
            m_host->playSound(m_soundName);
    }
    return m_distanceLeft <= 0.0f;
}

bool cBulletBase::hasArrived() const
{
    return !m_exploded && m_distanceLeft <= 0.0f;
}

void cBulletBase::setExploded()
{
    m_exploded = true;
}

bool cBulletBase::isFlame() const
{
    return false;
}
