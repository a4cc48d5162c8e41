/*
 * Carries a row of particle effects on a base projectile and outlives the arrival until they have
 * ended. The base load must run before loadFireballs, which places the effects by the position and
 * direction set there. Effects and offsets are stored in step, so the same index in both lists
 * means the same effect.
 */
#include "cBulletFireball.h"

#include "sBulletPrototype.h"
#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"

#include <cmath>

cBulletFireball::cBulletFireball() = default;

cBulletFireball::~cBulletFireball() = default;

Vector2 cBulletFireball::pointAcross(float offset) const
{
    // The vector is the flight direction turned by a quarter circle: for direction 0 it is (0, 1).
    return m_position + Vector2(-std::sin(m_direction), std::cos(m_direction)) * offset;
}

void cBulletFireball::loadFireballs(const sBulletPrototype& prototype)
{
    m_count = prototype.fireballCount;
    m_delta = prototype.fireballDelta;
    // Half the row's width, used to centre it: 3 effects 10 apart give 10, hence the offsets -10,
    // 0 and 10.
    m_halfSpread = float(m_count - 1) * m_delta * 0.5f;
    if (!g_explodingManager || prototype.fireballEffect.empty())
        return;
    for (unsigned i = 0; i < m_count; ++i) {
        const float offset = float(i) * m_delta - m_halfSpread;
        const Vector2 point = pointAcross(offset);
        cEmitter* effect = g_explodingManager->spawnExternal(prototype.fireballEffect.c_str(), &point, false);
        // Skipping before both lists grow keeps their indexes matched.
        if (!effect)
            continue;
        effect->setAngle(m_direction);
        m_effects.emplace_back(effect);
        m_offsets.push_back(offset);
    }
}

void cBulletFireball::draw()
{
    cBulletBase::draw();
    for (const auto& effect : m_effects)
        effect->draw(5);
}

bool cBulletFireball::update(float dt)
{
    // Once the distance is used up the base update no longer runs, so the projectile stays where
    // it arrived. The arrival frame still answers false, which means removal comes with a later
    // update at the earliest, even without effects.
    const bool wasFlying = m_distanceLeft > 0.0f;
    if (wasFlying && !cBulletBase::update(dt)) {
        for (size_t i = 0; i < m_effects.size(); ++i) {
            const Vector2 point = pointAcross(m_offsets[i]);
            m_effects[i]->setPosition(&point);
        }
    }
    int alive = 0;
    for (const auto& effect : m_effects)
        alive += effect->isAlive() ? 1 : 0;
    return !wasFlying && alive == 0;
}
