/*
 * Shows the friend above the player and acts on the play button, the reminder box and closing.
 * Play switches the game to the tournament's mission, and the dialog reports itself finished only
 * one update later.
 */
#include "cTournamentOvertake.h"

#include "cTournamentEventManager.h"
#include "tournamentDialogParts.h"

#include "game/state/cGameState.h"
#include "system/app/appScreens.h"
#include "system/app/cApp.h"
#include "system/render/layoutNodes.h"
#include "system/widgets/guiCheckBox.h"

cTournamentOvertake::cTournamentOvertake(Engine::iXML* root, const sTournamentNotification& notification)
{
    Engine::iXML* node = childOf(root, "tournament_overtake");
    if (!node)
        return;
    loadLayout(node);
    const sTournamentRow passer = notification.rows.empty() ? sTournamentRow() : notification.rows.front();
    addPersonPanel(*this, node, "first_person", passer.user, passer.score, passer.place);
    addPersonPanel(*this, node, "second_person", notification.player, notification.score, notification.place);
    if (childOf(node, "btnnotremind"))
        addControl(new guiCheckBox(kNotRemindId, node, "btnnotremind"));
}

bool cTournamentOvertake::update(float dt)
{
    // Second half of the play path: the update that handled the button returned false, and this
    // one returns true so that the owner can free the dialog.
    if (m_playRequested)
        return true;
    cDialog::update(dt);
    switch (getResult()) {
    case 0: return false;
    case 1: {
        cTournamentEventManager* manager = cTournamentEventManager::getInstance();
        cGameState* state = cGameState::getInstance();
        const int world = manager ? manager->getWorldIndex() : -1;
        // A world of 0 or more also proves that manager is not null, because a missing manager
        // gives -1. If the test fails no mission starts, yet the dialog still closes.
        if (state && world >= 0) {
            state->setSurvivalMode(true);
            state->m_world = world;
            state->m_mission = manager->getMapScheme();
            cApp::setMode(APP_MODE_MISSION, true);
        }
        m_playRequested = true;
        show(false);
        return false;
    }
    case kNotRemindId:
        m_doNotRemind = !m_doNotRemind;
        if (cGameState* state = cGameState::getInstance())
            state->setInt(kIgnoreKey, m_doNotRemind ? 1 : 0);
        return false;
    default: show(false); return true;
    }
}
