/*
 * Reads what a unit carries, then waits until release() records the path, distance and manner of
 * death. From then on update() counts down and spawns one unit at a time, and draw() shows the
 * wreck picture while units remain.
 */
#include "cTroopCarrier.h"

#include "cEnemyBase.h"
#include "cEnemyManager.h"
#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "system/render/gfxAnimation.h"

#include <string>

cTroopCarrier::cTroopCarrier(Engine::iXML* prototype, uint32_t color) : m_color(color)
{
    Engine::iXML* node = nullptr;
    if (!prototype || !prototype->getChild("troop_carrier", node) || !node)
        return;
    Engine::stringToInt(m_count, node->getAttribute("count"));
    if (m_count <= 0) {
        m_count = 0;
        return;
    }
    std::string containId;
    Engine::stringToNarrow(containId, node->getAttribute("contain_id"));
    m_containedKind = cEnemyManager::findUnitKind(containId);
    if (m_containedKind < 0) {
        Engine::log("(EE) Invalid 'contain_id' \"%s\" in the units file: the carrier carries nothing",
                    containId.c_str());
        // A zero count makes update() and draw() return early, so the missing picture does no
        // harm.
        m_count = 0;
        return;
    }
    Engine::stringToFloat(m_deltaTime, node->getAttribute("delta_time"));
    m_picture = std::make_unique<gfxAnimation>(node, "base_destroyed");
    m_picture->setPlaying(true);
    m_picture->setTrimmed(true);
}

cTroopCarrier::~cTroopCarrier() = default;

void cTroopCarrier::release(int pathId, float distance, bool killedByStrike)
{
    m_pathId = pathId;
    m_distance = distance;
    m_killedByStrike = killedByStrike;
    m_released = true;
}

void cTroopCarrier::update(float dt, cEnemyManager* manager)
{
    if (!m_released || m_count <= 0)
        return;
    // The timer starts at zero, so the first unit leaves on the first step after release. With
    // count 3, delta_time 0.5 and steps of 0.25, units leave on steps 1, 3 and 5. At most one
    // leaves per step, however long dt is.
    m_timer -= dt;
    if (m_timer <= 0.0f) {
        m_timer = m_deltaTime;
        --m_count;
        cEnemyBase* unit = manager ? manager->spawn(m_containedKind, m_color, m_pathId, m_distance) : nullptr;
        if (unit) {
            if (m_killedByStrike) {
                // Passed on, so that a carrier within a carrier sends its
                // own troops to the same end.
                unit->setKilledByStrike(true);
                // Troops of a carrier killed by a strike are hit at once instead of getting the
                // wave factors.
                unit->hit(1000000.0f, HIT_FIRE);
            }
            else
                unit->applyWaveFactors(m_factors);
        }
    }
    if (m_picture)
        m_picture->update(dt);
}

void cTroopCarrier::draw(float x, float y, float angle)
{
    if (m_released && m_count > 0 && m_picture)
        m_picture->drawTransformed(x, y, angle, 1.0f, 1.0f);
}
