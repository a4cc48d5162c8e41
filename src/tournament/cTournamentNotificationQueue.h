#pragma once

#include "sTournamentNotification.h"

#include <deque>
#include <memory>

namespace Engine {
class iXML;
}
class cMessageBox;
class cTournamentEnded;
class cTournamentLead;
class cTournamentOvertake;
class cTournamentWin;

// The tournament's news in arrival order, shown one at a time: the ranking
// news in the dialogs of "game/tournament_notification.xml", the text
// messages in the message box. The next one shows at the first update after
// the previous dialog closed. An overtaken notice is dropped while the
// profile's "ignore_overtake" is 1; an unknown type is dropped.
class cTournamentNotificationQueue {
public:
    static constexpr const char* kLayout = "game/tournament_notification.xml";
    enum eState : int {
        STATE_IDLE = 0,
        STATE_ENDED = 1,
        STATE_WON = 2,
        STATE_LEAD = 3,
        STATE_OVERTAKEN = 4,
        STATE_FRIENDS = 5,
        STATE_GIFT = 6,
        STATE_NETWORK = 7,
    };

    cTournamentNotificationQueue();
    ~cTournamentNotificationQueue();
    cTournamentNotificationQueue(const cTournamentNotificationQueue&) = delete;
    cTournamentNotificationQueue& operator=(const cTournamentNotificationQueue&) = delete;

    void push(const sTournamentNotification& notification);
    // True while a notification is on screen.
    bool update(float dt);
    void draw();

    int getState() const { return m_state; }
    size_t getQueued() const { return m_queue.size(); }
    bool wasOvertakeSkipped() const { return m_overtakeSkipped; }
    cTournamentEnded* getEndedDialog() const { return m_endedDialog.get(); }
    cTournamentWin* getWinDialog() const { return m_winDialog.get(); }
    cTournamentLead* getLeadDialog() const { return m_leadDialog.get(); }
    cTournamentOvertake* getOvertakeDialog() const { return m_overtakeDialog.get(); }
    cMessageBox* getMessageBox() const { return m_messageBox.get(); }

private:
    void showNext();
    void closeAll();

    int m_state = STATE_IDLE;
    std::deque<sTournamentNotification> m_queue;
    std::unique_ptr<cTournamentLead> m_leadDialog;
    std::unique_ptr<cTournamentOvertake> m_overtakeDialog;
    std::unique_ptr<cTournamentWin> m_winDialog;
    std::unique_ptr<cTournamentEnded> m_endedDialog;
    std::unique_ptr<cMessageBox> m_messageBox;
    Engine::iXML* m_layout = nullptr; // one use of the layout document
    bool m_overtakeSkipped = false;
};
