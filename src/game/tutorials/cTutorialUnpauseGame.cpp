/*
 * Waits for a built tower and a paused mission, then has the screen point at the pause button and
 * finishes when the pause state differs from the remembered one. A mission that is running keeps
 * it waiting until a pause comes.
 */
#include "cTutorialUnpauseGame.h"

#include "game/mission/cGame.h"

cTutorialUnpauseGame::cTutorialUnpauseGame(Engine::iXML* document) : cTutorial(UNPAUSE_GAME, document) {}

cTutorialUnpauseGame::~cTutorialUnpauseGame()
{
    // Only the running step has switched the pointer on, so only then is it switched off.
    if (m_step == STEP_RUNNING)
        if (cGame* screen = game())
            screen->pointPauseButton(false);
}

void cTutorialUnpauseGame::update(float)
{
    if (isFinished())
        return;
    cGame* screen = game();
    if (!screen)
        return;
    if (m_step == STEP_WAITING) {
        if (!anyTowerBuilt())
            return;
        m_paused = screen->isPaused();
        if (m_paused) {
            screen->pointPauseButton(true);
            m_step = STEP_RUNNING;
        }
        return;
    }
    if (screen->isPaused() != m_paused) {
        screen->pointPauseButton(false);
        m_step = STEP_FINISHED;
    }
}
