/*
 * Pays a random sum of money at the end of a coin flight, then pulses the money counter. After
 * start(), update() goes through four steps over many frames: the appearing delay, the flight's
 * own delay, the flight and the pulse. m_mainEffects holds the coins until the payment, and
 * m_pulserElapsed below m_pulserTime means that the pulse is running. The amenity turns inactive
 * when the pulse ends.
 */
#include "cAmenity1.h"

#include "game/hud/cStatistic.h"
#include "game/mission/cGame.h"
#include "game/state/cGameState.h"
#include "system/render/gfxRenderer.h"
#include "system/widgets/cParticleEffect.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>

cAmenity1::cAmenity1(Engine::iXML* node)
{
    m_valid = loadParams(node);
}

bool cAmenity1::loadParams(Engine::iXML* node)
{
    if (!cAmenityBase::loadParams(node))
        return false;
    // Without accepted bounds there is no sum to draw, so the whole node is refused and m_valid
    // stays false.
    if (!halloween::readMoneyBounds(node, "amenity a00", m_low, m_high, m_ratio))
        return false;
    Engine::iXML* pyro = nullptr;
    if (node->getChild("main_pyro", pyro) && pyro) {
        m_flight.load(pyro);
        halloween::loadEffects(pyro, Vector2(), m_mainEffects);
    }
    Engine::iXML* pulser = nullptr;
    if (node->getChild("money_pulser", pulser) && pulser)
        Engine::stringToFloat(m_pulserTime, pulser->getAttribute("money_pulser_time"));
    // Idle until the gift is paid.
    m_pulserElapsed = m_pulserTime;
    return true;
}

bool cAmenity1::isApplicable()
{
    return cGame::getGame() && cGameState::getInstance();
}

void cAmenity1::update(float dt)
{
    cGame* game = cGame::getGame();
    cGameState* state = cGameState::getInstance();
    if (!game || !game->getPanel() || !state || m_paused || !m_active)
        return;
    if (!updateCommon(dt))
        return;
    if (!m_mainEffects.empty()) {
        if (m_flight.delay > 0.0f) {
            m_flight.delay -= dt;
            if (m_flight.delay <= 0.0f) {
                // The flight works from these starts, so they are taken before place() is first
                // called.
                m_flight.rememberStarts(m_mainEffects);
                halloween::restartAll(m_mainEffects);
            }
            return;
        }
        if (m_flight.time > m_flight.elapsed && m_flight.time != 0.0f) {
            // Capped so that the last place() sees exactly the full time: at 1.95 of 2.0 s, a dt
            // of 0.1 gives 2.0 and not 2.05.
            m_flight.elapsed = std::min(m_flight.elapsed + dt, m_flight.time);
            m_flight.place(m_mainEffects);
            halloween::updateAll(m_mainEffects, dt);
            if (m_flight.elapsed >= m_flight.time) {
                // The payment. A zero elapsed time opens the pulse step below, and clearing the
                // coins keeps later updates out of this block.
                m_pulserElapsed = 0.0f;
                m_paid = true;
                m_mainEffects.clear();
                game->getPanel()->startMoneyPulse(true, m_pulserTime, unsigned(m_flight.period), m_flight.maxScale);
                m_lastAmount = halloween::drawMoneyAmount(m_low, m_high, m_ratio);
                state->setMoney(state->getMoney() + m_lastAmount);
                // The same sum comes off the spent total, so money plus spent stays as it was: 100
                // and 60 with a gift of 50 become 150 and 10.
                state->m_moneySpent -= m_lastAmount;
                Engine::log("(II) Halloween gift: %d money.", m_lastAmount);
            }
            return;
        }
    }
    // A gift paid without a pulse to show ends at once.
    if (m_pulserElapsed < m_pulserTime || (m_paid && m_pulserTime <= 0.0f)) {
        m_pulserElapsed += dt;
        if (m_pulserElapsed >= m_pulserTime) {
            game->getPanel()->startMoneyPulse(false, 0.0f, 0, 0.0f);
            m_pulserElapsed = m_pulserTime;
            m_appearingEffects.clear();
            m_mainEffects.clear();
            m_active = false;
        }
    }
}

void cAmenity1::draw()
{
    if (!gfxRenderer::hasInstance() || m_appearingDelay > 0.0f || !m_active)
        return;
    // The coins are left out of the drawing until their flight begins.
    drawAppearing(m_flight.delay > 0.0f ? nullptr : &m_mainEffects);
}
