/*
 * Raises the dead towers once the sparks have played, then keeps the towers manager's autorepair
 * on for m_pulserTime seconds. loadParams() picks the places for the sparks, while the repair
 * itself goes through the manager. A non-empty m_mainEffects marks the spark step, and
 * m_pulserElapsed below m_pulserTime marks the mending that follows. Each update looks the manager
 * up again through cGame and does nothing without it.
 */
#include "cAmenity2.h"

#include "game/mission/cGame.h"
#include "game/towers/cTowersManager.h"
#include "system/render/gfxRenderer.h"
#include "system/widgets/cParticleEffect.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>

cAmenity2::cAmenity2(Engine::iXML* node)
{
    loadParams(node);
}

cTowersManager* cAmenity2::towers() const
{
    cGame* game = cGame::getGame();
    return game ? game->getTowersManager() : nullptr;
}

bool cAmenity2::loadParams(Engine::iXML* node)
{
    if (!cAmenityBase::loadParams(node))
        return false;
    Engine::iXML* pyro = nullptr;
    if (node->getChild("main_pyro", pyro) && pyro) {
        Engine::stringToFloat(m_mainDelay, pyro->getAttribute("main_effect_delay"));
        Engine::stringToFloat(m_mainTime, pyro->getAttribute("main_effect_time"));
        // The sparks go to the towers that are damaged at this moment; one hit after loading gets
        // none. The sets are joined in one list because they are started, drawn and cleared
        // together.
        if (cTowersManager* manager = towers()) {
            std::vector<Vector2> points;
            manager->getDamagedTowerPositions(points);
            std::vector<halloween::tEffects> perTower;
            halloween::loadEffectsAt(pyro, points, perTower);
            for (auto& effects : perTower)
                for (auto& effect : effects)
                    m_mainEffects.push_back(std::move(effect));
        }
    }
    Engine::iXML* pulser = nullptr;
    if (node->getChild("money_pulser", pulser) && pulser)
        Engine::stringToFloat(m_pulserTime, pulser->getAttribute("money_pulser_time"));
    // Equal values mean that no mending is running.
    m_pulserElapsed = m_pulserTime;
    return true;
}

// Asks the towers anew on each call, so the answer can change as they are hit or mended.
bool cAmenity2::isApplicable()
{
    cTowersManager* manager = towers();
    if (!manager)
        return false;
    std::vector<Vector2> points;
    manager->getDamagedTowerPositions(points);
    return !points.empty();
}

void cAmenity2::update(float dt)
{
    cTowersManager* manager = towers();
    if (!manager || m_paused || !m_active)
        return;
    if (!updateCommon(dt))
        return;
    if (!m_mainEffects.empty()) {
        if (m_mainDelay > 0.0f) {
            m_mainDelay -= dt;
            if (m_mainDelay <= 0.0f)
                halloween::restartAll(m_mainEffects);
            return;
        }
        halloween::updateAll(m_mainEffects, dt);
        m_mainElapsed = std::min(m_mainElapsed + dt, m_mainTime);
        // A main_effect_time of 0 passes this test on the first update after the delay, so the
        // repair then comes at once.
        if (m_mainElapsed >= m_mainTime) {
            m_pulserElapsed = 0.0f;
            m_repaired = true;
            // With the list empty, the next update goes on to the mending step.
            m_mainEffects.clear();
            manager->resurrectAll();
            manager->setAutorepair(true);
            Engine::log("(II) Halloween repair: the towers rise and mend for %.1f s.", double(m_pulserTime));
        }
        return;
    }
    // With 10 s, autorepair stays on until the summed dt reaches 10. With 0 s the first test
    // cannot hold, and m_repaired lets the next update switch autorepair off.
    if (m_pulserElapsed < m_pulserTime || (m_repaired && m_pulserTime <= 0.0f)) {
        m_pulserElapsed += dt;
        if (m_pulserElapsed >= m_pulserTime) {
            m_pulserElapsed = m_pulserTime;
            m_repaired = false;
            manager->setAutorepair(false);
            m_appearingEffects.clear();
            m_mainEffects.clear();
            m_active = false;
        }
    }
}

void cAmenity2::draw()
{
    if (!gfxRenderer::hasInstance() || m_appearingDelay > 0.0f || !m_active)
        return;
    drawAppearing();
    // The sparks belong to the towers, so they are drawn apart from the appearing effects, which
    // use screen space.
    if (m_mainDelay <= 0.0f)
        halloween::drawAll(m_mainEffects);
}
