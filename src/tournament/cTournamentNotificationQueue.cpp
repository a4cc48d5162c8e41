/*
 * Takes notices through push and turns the oldest into a live dialog when update finds the state
 * idle. m_state selects which of the five dialog pointers update and draw use, so state and
 * pointer must change together. When a dialog closes, the state returns to idle and the dialogs
 * are freed; a later update takes the next notice. The layout is acquired once and released only
 * after the dialogs built from it are gone.
 */
#include "cTournamentNotificationQueue.h"

#include "cTournamentEnded.h"
#include "cTournamentLead.h"
#include "cTournamentOvertake.h"
#include "cTournamentWin.h"

#include "game/state/cGameState.h"
#include "system/documents/layoutDocuments.h"
#include "system/particles/cExplodingManager.h"
#include "system/widgets/cMessageBox.h"

#include "log.h"

cTournamentNotificationQueue::cTournamentNotificationQueue()
{
    m_layout = acquireLayout(kLayout);
    if (!m_layout)
        Engine::log("(EE) Tournament news: \"%s\" is missing; the ranking news show empty dialogs.", kLayout);
}

cTournamentNotificationQueue::~cTournamentNotificationQueue()
{
    closeAll();
    m_queue.clear();
    releaseLayout(&m_layout);
}

void cTournamentNotificationQueue::closeAll()
{
    m_messageBox.reset();
    m_endedDialog.reset();
    m_winDialog.reset();
    m_overtakeDialog.reset();
    m_leadDialog.reset();
}

void cTournamentNotificationQueue::push(const sTournamentNotification& notification)
{
    m_queue.push_back(notification);
}

void cTournamentNotificationQueue::showNext()
{
    // A copy, because pop_front destroys the element while the code below still reads the notice.
    const sTournamentNotification note = m_queue.front();
    m_queue.pop_front();
    switch (note.type) {
    case sTournamentNotification::TYPE_PERIOD_ENDED:
        m_endedDialog = std::make_unique<cTournamentEnded>(m_layout, note);
        m_endedDialog->show(true);
        m_state = STATE_ENDED;
        break;
    case sTournamentNotification::TYPE_PERIOD_WON:
        m_winDialog = std::make_unique<cTournamentWin>(m_layout, note);
        m_winDialog->show(true);
        m_state = STATE_WON;
        break;
    case sTournamentNotification::TYPE_MOVED_UP:
        m_leadDialog = std::make_unique<cTournamentLead>(m_layout, note);
        m_leadDialog->show(true);
        m_state = STATE_LEAD;
        break;
    case sTournamentNotification::TYPE_MOVED_DOWN: {
        const cGameState* state = cGameState::getInstance();
        // Without a game state the notice is shown, just as when the key is absent and reads as 0.
        // A skipped notice leaves the state idle, so the next update moves on to the following
        // one.
        m_overtakeSkipped = state && state->getInt(cTournamentOvertake::kIgnoreKey, 0) == 1;
        if (m_overtakeSkipped)
            break;
        m_overtakeDialog = std::make_unique<cTournamentOvertake>(m_layout, note);
        m_overtakeDialog->show(true);
        m_state = STATE_OVERTAKEN;
        break;
    }
    case sTournamentNotification::TYPE_NEW_FRIENDS:
    case sTournamentNotification::TYPE_GIFT:
    case sTournamentNotification::TYPE_NETWORK_UNAVAILABLE:
        m_messageBox = std::make_unique<cMessageBox>();
        m_messageBox->show(true);
        // Text 0 of our message box is its title; the news is its message.
        m_messageBox->setText(1, note.text);
        // Maps the text types to states by offset: TYPE_NEW_FRIENDS gives 5, and a type one higher
        // gives 6. This holds only while these types are consecutive and in the order of the
        // states.
        m_state = STATE_FRIENDS + (note.type - sTournamentNotification::TYPE_NEW_FRIENDS);
        break;
    default: Engine::log("(WW) Tournament news of unknown type %d dropped.", note.type); break;
    }
    if (m_state != STATE_IDLE)
        Engine::log("(II) Tournament news of type %d shown.", note.type);
}

bool cTournamentNotificationQueue::update(float dt)
{
    if (m_state != STATE_IDLE && g_explodingManager)
        g_explodingManager->update(dt);
    cDialog* dialog = nullptr;
    switch (m_state) {
    case STATE_IDLE:
        if (!m_queue.empty())
            showNext();
        break;
    case STATE_ENDED: dialog = m_endedDialog.get(); break;
    case STATE_WON: dialog = m_winDialog.get(); break;
    case STATE_LEAD: dialog = m_leadDialog.get(); break;
    case STATE_OVERTAKEN: dialog = m_overtakeDialog.get(); break;
    default: dialog = m_messageBox.get(); break;
    }
    // A dialog created by showNext in this call gets its first update next time, since the pointer
    // stays null in the idle case.
    if (dialog && dialog->update(dt)) {
        // The message box reports its close; it hides itself there.
        if (dialog->isVisible())
            dialog->show(false);
        m_state = STATE_IDLE;
        // Destroys the object the local pointer refers to, so nothing may use that pointer after
        // this.
        closeAll();
        Engine::log("(II) Tournament news closed.");
    }
    return m_state != STATE_IDLE;
}

void cTournamentNotificationQueue::draw()
{
    cDialog* dialog = nullptr;
    switch (m_state) {
    case STATE_IDLE: return;
    case STATE_ENDED: dialog = m_endedDialog.get(); break;
    case STATE_WON: dialog = m_winDialog.get(); break;
    case STATE_LEAD: dialog = m_leadDialog.get(); break;
    case STATE_OVERTAKEN: dialog = m_overtakeDialog.get(); break;
    default: dialog = m_messageBox.get(); break;
    }
    if (dialog)
        dialog->draw();
}
