/*
 * Runs a timed shake of the first built towers. The constructor finds the towers manager and loads
 * the settings, which also registers this object with the manager; the destructor takes that back.
 * update works through the appearing delay, then the main delay, then the main time, and hands the
 * shake to the manager once, as the main delay runs out.
 */
#include "cNasty2.h"

#include "game/mission/cGame.h"
#include "game/towers/cTowersManager.h"
#include "system/widgets/cParticleEffect.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>

cNasty2::cNasty2(Engine::iXML* node)
{
    cGame* game = cGame::getGame();
    // Must be set before loadParams, which registers this object and reads the tower positions
    // only when the manager is known.
    m_towers = game ? game->getTowersManager() : nullptr;
    loadParams(node);
}

cNasty2::~cNasty2()
{
    leaveTowers();
}

void cNasty2::leaveTowers()
{
    // Another object may have registered since, and its registration must survive the end of this
    // one.
    if (m_towers && m_towers->getNasty() == this)
        m_towers->setNasty(nullptr);
}

bool cNasty2::loadParams(Engine::iXML* node)
{
    if (!cNastyBase::loadParams(node))
        return false;
    int32_t count = 0;
    Engine::stringToInt(count, node->getAttribute("towers_count"));
    // A negative count would turn into a huge size_t in the trimming below and let every position
    // through.
    m_towersCount = std::max(0, int(count));
    Engine::iXML* pyro = nullptr;
    if (node->getChild("main_pyro", pyro) && pyro) {
        Engine::stringToFloat(m_mainDelay, pyro->getAttribute("main_effect_delay"));
        Engine::stringToFloat(m_mainTime, pyro->getAttribute("main_effect_time"));
    }
    Engine::iXML* sine = nullptr;
    if (node->getChild("damped_sin_effect", sine) && sine) {
        Engine::stringToFloat(m_shake[cGun::SHAKE_AMPLITUDE], sine->getAttribute("initial_amplitude"));
        Engine::stringToFloat(m_shake[cGun::SHAKE_DAMPING], sine->getAttribute("attenuation_constant"));
        Engine::stringToFloat(m_shake[cGun::SHAKE_FREQUENCY], sine->getAttribute("omega"));
    }
    m_shake[cGun::SHAKE_START] = 0.0f;
    m_shake[cGun::SHAKE_END] = m_mainTime;
    if (m_towers) {
        m_towers->setNasty(this);
        std::vector<Vector2> points;
        m_towers->getTowerPositions2(points);
        // Trims only, never pads: a count of 5 with 3 positions keeps 3.
        points.resize(std::min(points.size(), size_t(m_towersCount)));
        if (pyro)
            halloween::loadEffectsAt(pyro, points, m_towerEffects);
    }
    return true;
}

bool cNasty2::isApplicable()
{
    return m_towers && !m_towers->getBuiltTowers().empty();
}

void cNasty2::update(float dt)
{
    if (!m_towers || m_paused || !m_active)
        return;
    m_sounds.update(dt);
    // The rest of the frame is dropped. With a delay of 0.5 and steps of 0.2, the third call ends
    // the delay and the fourth is the first to move the effects.
    if (m_appearingDelay > 0.0f) {
        m_appearingDelay -= dt;
        return;
    }
    halloween::updateAll(m_appearingEffects, dt);
    if (m_towerEffects.empty())
        return;
    if (m_mainDelay > 0.0f) {
        m_mainDelay -= dt;
        if (m_mainDelay <= 0.0f) {
            for (auto& effects : m_towerEffects)
                halloween::restartAll(effects);
            m_towers->applyTowerEffect(m_towersCount, m_shake);
            Engine::log("(II) Halloween shaking: %d towers shake.",
                        std::min(m_towersCount, int(m_towers->getBuiltTowers().size())));
        }
        return;
    }
    m_mainElapsed = std::min(m_mainElapsed + dt, m_mainTime);
    for (auto& effects : m_towerEffects)
        halloween::updateAll(effects, dt);
    // A main time of 0 sets no end here: the effects then run until stop.
    if (m_mainElapsed >= m_mainTime && m_mainTime != 0.0f) {
        m_towerEffects.clear();
        m_appearingEffects.clear();
        m_active = false;
    }
}

void cNasty2::stop()
{
    if (m_towers) {
        const float none[cGun::SHAKE_VALUES] = {};
        m_towers->applyTowerEffect(0, none);
    }
    m_towerEffects.clear();
    m_active = false;
}

void cNasty2::draw()
{
    if (!m_active || m_appearingDelay > 0.0f)
        return;
    drawAppearing();
    if (m_mainDelay <= 0.0f)
        drawEffects(0);
}

void cNasty2::drawEffects(int)
{
    for (const auto& effects : m_towerEffects)
        halloween::drawAll(effects);
}

void cNasty2::removeTowerEffect(int index)
{
    if (index < 0 || index >= int(m_towerEffects.size()))
        return;
    // Later sets move down by one, so an index held for one of them goes stale.
    m_towerEffects.erase(m_towerEffects.begin() + index);
}
