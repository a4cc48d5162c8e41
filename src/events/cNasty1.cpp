/*
 * Takes a random amount of the player's money while coin effects fly and the panel's money display
 * pulses. Three timers run side by side in update, for the nasty's life, the flight and the pulse;
 * each counts its delay down and then its elapsed time up. The life timer rules the others: when
 * it ends, the effects are dropped, the pulse stops and the nasty becomes inactive.
 */
#include "cNasty1.h"

#include "game/hud/cStatistic.h"
#include "game/mission/cGame.h"
#include "game/state/cGameState.h"
#include "system/render/gfxRenderer.h"
#include "system/widgets/cParticleEffect.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>

cNasty1::cNasty1(Engine::iXML* node)
{
    m_valid = loadParams(node);
}

bool cNasty1::loadParams(Engine::iXML* node)
{
    if (!cNastyBase::loadParams(node))
        return false;
    // Money bounds are required; the flight and pulse nodes read below are optional.
    if (!halloween::readMoneyBounds(node, "nasty n00", m_low, m_high, m_ratio))
        return false;
    Engine::iXML* pyro = nullptr;
    if (node->getChild("main_pyro", pyro) && pyro) {
        m_flight.load(pyro);
        halloween::loadEffects(pyro, Vector2(), m_mainEffects);
    }
    Engine::iXML* pulser = nullptr;
    if (node->getChild("money_pulser", pulser) && pulser) {
        Engine::stringToFloat(m_pulserDelay, pulser->getAttribute("pulser_effect_delay"));
        Engine::stringToFloat(m_pulserTime, pulser->getAttribute("pulser_effect_time"));
    }
    return true;
}

bool cNasty1::isApplicable()
{
    cGameState* state = cGameState::getInstance();
    return state && state->getMoney() != 0;
}

void cNasty1::update(float dt)
{
    cGame* game = cGame::getGame();
    cGameState* state = cGameState::getInstance();
    // While paused or inactive, all three timers stand still, so a resumed nasty goes on where it
    // stopped.
    if (!game || !game->getPanel() || !state || m_paused || !m_active)
        return;
    m_sounds.update(dt);
    cStatistic* panel = game->getPanel();

    // Appearing, the frame of the nasty's whole life.
    if (m_appearingDelay > 0.0f) {
        m_appearingDelay -= dt;
        if (m_appearingDelay <= 0.0f)
            halloween::restartAll(m_appearingEffects);
    } else if (m_appearingTime > m_appearingElapsed) {
        m_appearingElapsed += dt;
        halloween::updateAll(m_appearingEffects, dt);
        if (m_appearingElapsed >= m_appearingTime) {
            m_appearingEffects.clear();
            m_mainEffects.clear();
            panel->startMoneyPulse(false, 0.0f, 0, 0.0f);
            m_active = false;
            // Leaves before the pulse block, which could otherwise start the pulse or take money
            // after the end.
            return;
        }
    }

    // The flight of the coins.
    if (m_flight.delay > 0.0f) {
        m_flight.delay -= dt;
        if (m_flight.delay <= 0.0f) {
            m_flight.rememberStarts(m_mainEffects);
            halloween::restartAll(m_mainEffects);
        }
    } else if (m_flight.time > m_flight.elapsed && m_flight.time != 0.0f) {
        // Capped so that the last placement uses the full time: 0.95 + 0.1 at a time of 1 gives 1.
        m_flight.elapsed = std::min(m_flight.elapsed + dt, m_flight.time);
        m_flight.place(m_mainEffects);
        halloween::updateAll(m_mainEffects, dt);
        if (m_flight.elapsed >= m_flight.time)
            m_mainEffects.clear();
    }

    // The pulse and the loss.
    if (m_pulserDelay > 0.0f) {
        m_pulserDelay -= dt;
        if (m_pulserDelay <= 0.0f) {
            panel->startMoneyPulse(true, m_pulserTime, unsigned(m_flight.period), m_flight.maxScale);
            // Runs in the one frame in which the delay ends. No more than the player has is taken
            // or counted as spent: with 100 money and a draw of 150, money becomes 0 and
            // m_moneySpent grows by 100.
            const int before = state->getMoney();
            m_lastAmount = halloween::drawMoneyAmount(m_low, m_high, m_ratio);
            state->setMoney(std::max(0, before - m_lastAmount));
            state->m_moneySpent += std::min(before, m_lastAmount);
            Engine::log("(II) Halloween loss: %d money of %d.", std::min(before, m_lastAmount), before);
        }
    } else if (m_pulserElapsed < m_pulserTime) {
        m_pulserElapsed += dt;
        if (m_pulserElapsed >= m_pulserTime)
            panel->startMoneyPulse(false, 0.0f, 0, 0.0f);
    }
}

void cNasty1::draw()
{
    if (!gfxRenderer::hasInstance() || !m_active || m_appearingDelay > 0.0f)
        return;
    // Null keeps the coins out of the picture until their delay has passed.
    drawAppearing(m_flight.delay > 0.0f ? nullptr : &m_mainEffects);
}
