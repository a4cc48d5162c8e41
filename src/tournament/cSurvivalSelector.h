#pragma once

#include "cTournamentTimer.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {
class iXML;
}
class cDialog;
class gfxAnimation;
class guiList;
class guiManager;

// The friends tournament's entry (screen 3 of the selection screen): time
// left in the period, the map of the tournament mission, the daily hint,
// the friends' ranking and the play, log-in and send-gift buttons. Built
// from the child "survival_selector" of the selection screen's layout;
// "missionselector/map_schemes.xml" lists the maps, one per mission of the
// tournament world.
class cSurvivalSelector {
public:
    static constexpr const char* kSchemes = "missionselector/map_schemes.xml";
    static constexpr const char* kResumeLayout = "game/resume_saved_game_confirmation.xml";
    enum eWidget : int {
        TEXT_TITLE = 0,
        TEXT_DAYS = 100,
        TEXT_HOURS = 101,
        TEXT_MINUTES = 102,
        TEXT_SECONDS = 103,
        IMAGE_MAP = 104,
        BTN_PLAY = 105,
        TEXT_DAILY = 106,
        BTN_INVITE = 108,
        BTN_GIFT = 109,
        LIST_FRIENDS = 110,
        TEXT_AUTHORIZE = 116,
        BTN_AUTHORIZE = 117,
    };
    struct sSavedMission {
        std::function<bool()> exists;
        std::function<bool(int worldNumber, int mission)> isFor;
        std::function<void()> remove;
    };

    // The selection screen's layout node; not owned.
    explicit cSurvivalSelector(Engine::iXML* layout);
    virtual ~cSurvivalSelector();
    cSurvivalSelector(const cSurvivalSelector&) = delete;
    cSurvivalSelector& operator=(const cSurvivalSelector&) = delete;

    void build();
    void release();
    // 1 when the player starts the tournament mission.
    int update(float dt);
    void draw();
    void reload();

    static void refresh();
    static void refreshFriends();
    static void onTournamentStarted(float seconds);
    static cSurvivalSelector* getCurrent() { return s_current; }

    // The scheme of a tournament number: n modulo the number of schemes, -1
    // (logged) when there is none.
    static int schemeOf(int n, int schemeCount);
    // The tournament mission as the maps list gives it: -1 without maps.
    static int currentMission();

    void setSavedMission(sSavedMission saved) { m_saved = std::move(saved); }
    // Tests: the countdown's clock in milliseconds.
    void setTimerClock(cTournamentTimer::tClock clock) { m_timerClock = std::move(clock); }

    int getMapScheme() const { return m_mapScheme; }
    guiManager* getWidgets() const { return m_widgets.get(); }
    guiList* getFriendsList() const { return m_list; }
    cDialog* getBackground() const { return m_background.get(); }
    cDialog* getConfirmation() const { return m_confirmation.get(); }
    gfxAnimation* getProgress() const { return m_progress.get(); }
    cTournamentTimer* getTimer() const { return m_timer.get(); }
    const std::wstring& getInviteBody() const { return m_inviteBody; }

private:
    void setMapScheme(int n);
    void updateTimeTexts();
    void applyLoggedIn();
    void fillFriends();

    static inline cSurvivalSelector* s_current = nullptr;

    Engine::iXML* m_layout = nullptr;
    std::unique_ptr<cTournamentTimer> m_timer;
    std::unique_ptr<cDialog> m_background;
    std::unique_ptr<cDialog> m_confirmation;
    std::unique_ptr<gfxAnimation> m_progress;
    std::wstring m_firstTimeText, m_nextTimeText, m_inviteBody;
    std::unique_ptr<guiManager> m_widgets;
    guiList* m_list = nullptr; // owned by the background dialog
    int m_mapScheme = -1;
    sSavedMission m_saved;
    cTournamentTimer::tClock m_timerClock;
};
