/*
 * Strengthens and colours the current wave once, after two waits. update runs the appearing delay,
 * then the main delay, and on the frame the main delay runs out it passes the factors and the
 * colour to the game. The main time after that only decides how long the object stays active: its
 * end clears the appearing effects and takes nothing back from the wave.
 */
#include "cNasty3.h"

#include "game/mission/cGame.h"
#include "game/units/cEnemyManager.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>

cNasty3::cNasty3(Engine::iXML* node)
{
    loadParams(node);
}

bool cNasty3::loadParams(Engine::iXML* node)
{
    if (!cNastyBase::loadParams(node))
        return false;
    Engine::stringToFloat(m_healthFactor, node->getAttribute("health_factor_coef"));
    Engine::stringToFloat(m_speedFactor, node->getAttribute("speed_factor_coef"));
    // Without the attribute m_color keeps its default, opaque white.
    if (!node->getAttribute("color").empty()) {
        DXColor color(1.0f, 1.0f, 1.0f, 1.0f);
        Engine::stringToColor(color, node->getAttribute("color"));
        m_color = color.toARGB();
    }
    Engine::iXML* pyro = nullptr;
    if (node->getChild("main_pyro", pyro) && pyro) {
        Engine::stringToFloat(m_mainDelay, pyro->getAttribute("main_effect_delay"));
        Engine::stringToFloat(m_mainTime, pyro->getAttribute("main_effect_time"));
    }
    return true;
}

void cNasty3::update(float dt)
{
    cGame* game = cGame::getGame();
    if (!game || !game->getTowersManager() || m_paused || !m_active)
        return;
    m_sounds.update(dt);
    if (m_appearingDelay > 0.0f) {
        m_appearingDelay -= dt;
        return;
    }
    halloween::updateAll(m_appearingEffects, dt);
    if (m_mainDelay > 0.0f) {
        m_mainDelay -= dt;
        if (m_mainDelay <= 0.0f) {
            game->scaleAndTintCurrentWave(m_healthFactor, m_speedFactor, m_color);
            // Units already on the field are coloured through their manager, if there is one.
            if (cEnemyManager* enemies = game->getEnemyManager())
                enemies->setEnemiesColor(m_color);
            Engine::log("(II) Halloween strengthening: the wave's health x%.2f, speed x%.2f.",
                        double(m_healthFactor), double(m_speedFactor));
        }
        return;
    }
    // With a main time of 0 this is never entered, so the effect stays active.
    if (m_mainElapsed < m_mainTime) {
        m_mainElapsed = std::min(m_mainElapsed + dt, m_mainTime);
        if (m_mainElapsed >= m_mainTime) {
            m_appearingEffects.clear();
            m_active = false;
        }
    }
}

void cNasty3::draw()
{
    if (!m_active || m_appearingDelay > 0.0f)
        return;
    drawAppearing();
}
