/*
 * Weakens the current wave and shows a glow at the towers. update() waits out the appearing delay
 * and the main delay, then scales the wave, registers this object with the towers manager and runs
 * the glow for m_mainTime. draw() shows just the appearing effects; the glow is drawn by
 * drawEffects(). The end of the glow, stop() and the destructor all take the registration back
 * through leaveTowers().
 */
#include "cAmenity3.h"

#include "game/mission/cGame.h"
#include "game/towers/cTowersManager.h"
#include "system/widgets/cParticleEffect.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>

cAmenity3::cAmenity3(Engine::iXML* node)
{
    cGame* game = cGame::getGame();
    // Set before loadParams(), which asks it for the tower positions. The pointer is not owned and
    // the destructor uses it again, so the towers manager must outlive this object.
    m_towers = game ? game->getTowersManager() : nullptr;
    loadParams(node);
}

cAmenity3::~cAmenity3()
{
    leaveTowers();
}

void cAmenity3::leaveTowers()
{
    // Another amenity may have registered since then; its entry is left alone.
    if (m_towers && m_towers->getAmenity() == this)
        m_towers->setAmenity(nullptr);
}

bool cAmenity3::loadParams(Engine::iXML* node)
{
    if (!cAmenityBase::loadParams(node))
        return false;
    Engine::stringToFloat(m_healthFactor, node->getAttribute("health_factor_coef"));
    Engine::stringToFloat(m_speedFactor, node->getAttribute("speed_factor_coef"));
    Engine::iXML* pyro = nullptr;
    if (node->getChild("main_pyro", pyro) && pyro) {
        Engine::stringToFloat(m_mainDelay, pyro->getAttribute("main_effect_delay"));
        Engine::stringToFloat(m_mainTime, pyro->getAttribute("main_effect_time"));
        if (m_towers) {
            std::vector<Vector2> points;
            // The glow sets are made from this list, and removeTowerEffect() later picks them by
            // index.
            m_towers->getTowerPositions(points);
            halloween::loadEffectsAt(pyro, points, m_towerEffects);
        }
    }
    return true;
}

void cAmenity3::update(float dt)
{
    cGame* game = cGame::getGame();
    if (!m_towers || !game || m_paused || !m_active)
        return;
    if (!updateCommon(dt))
        return;
    if (m_towerEffects.empty())
        return;
    if (m_mainDelay > 0.0f) {
        m_mainDelay -= dt;
        if (m_mainDelay <= 0.0f) {
            // Happens once, in the update that ends the delay. Neither the end of the glow nor
            // stop() scales the wave back.
            game->scaleCurrentWave(m_healthFactor, m_speedFactor);
            m_towers->setAmenity(this);
            for (auto& effects : m_towerEffects)
                halloween::restartAll(effects);
            Engine::log("(II) Halloween weakening: the wave's health x%.2f, speed x%.2f.", double(m_healthFactor),
                        double(m_speedFactor));
        }
        return;
    }
    if (m_mainElapsed < m_mainTime) {
        m_mainElapsed = std::min(m_mainElapsed + dt, m_mainTime);
        for (auto& effects : m_towerEffects)
            halloween::updateAll(effects, dt);
        if (m_mainElapsed >= m_mainTime && m_mainTime != 0.0f) {
            m_towerEffects.clear();
            leaveTowers();
            m_appearingEffects.clear();
            m_active = false;
        }
    }
}

void cAmenity3::draw()
{
    if (m_appearingDelay > 0.0f || !m_active)
        return;
    drawAppearing();
}

void cAmenity3::stop()
{
    leaveTowers();
    m_active = false;
}

void cAmenity3::drawEffects(int)
{
    if (!m_active || m_mainDelay > 0.0f)
        return;
    for (const auto& effects : m_towerEffects)
        halloween::drawAll(effects);
}

void cAmenity3::removeTowerEffect(int index)
{
    if (index < 0 || index >= int(m_towerEffects.size()))
        return;
    // Later sets move down by one: after index 1 of 3 is removed, the old index 2 becomes 1, so
    // the caller's numbering must shift in the same way.
    m_towerEffects.erase(m_towerEffects.begin() + index);
    if (m_towerEffects.empty())
        m_active = false;
}
