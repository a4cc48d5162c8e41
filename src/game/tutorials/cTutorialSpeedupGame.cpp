/*
 * Waits for its conditions, turns the speed-up button's pointer on, and turns it off once speed-up
 * is active. The running step means that the pointer is on, and the destructor relies on this to
 * undo it.
 */
#include "cTutorialSpeedupGame.h"

#include "cTutorialManager.h"
#include "game/mission/cGame.h"
#include "game/state/cGameState.h"

cTutorialSpeedupGame::cTutorialSpeedupGame(Engine::iXML* document) : cTutorial(SPEEDUP_GAME, document) {}

cTutorialSpeedupGame::~cTutorialSpeedupGame()
{
    if (m_step == STEP_RUNNING)
        if (cGame* screen = game())
            screen->pointSpeedUpButton(false);
}

void cTutorialSpeedupGame::update(float)
{
    if (isFinished())
        return;
    cGame* screen = game();
    const cGameState* state = cGameState::getInstance();
    const cTutorialManager* manager = state ? state->getTutorialManager() : nullptr;
    // This gate also covers the running step, so without a built screen nothing advances.
    if (!screen || !manager || !manager->isDone(UNPAUSE_GAME))
        return;
    if (m_step == STEP_WAITING) {
        if (anyTowerBuilt() && !screen->isPaused()) {
            screen->pointSpeedUpButton(true);
            m_step = STEP_RUNNING;
        }
        return;
    }
    if (screen->isSpeedUp()) {
        screen->pointSpeedUpButton(false);
        m_step = STEP_FINISHED;
    }
}
