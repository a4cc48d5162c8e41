#pragma once

#include "system/widgets/cDialog.h"

#include <string>

// The menu opened by the mission's back button or the back key, from
// "game/in_game_menu.xml": the world title and mission number, restart,
// mission list, shop, options and exit buttons, and the dialog's left and
// right buttons (their callbacks set by the mission screen).
//
// It closes itself after restart, mission list and the left and right
// buttons (the confirmations that follow take over); after shop and options
// it stays open, so it is there again when the player comes back; so it does
// after help, whose page opens over it.
class cInGameMenu : public cDialog {
public:
    static constexpr int kWorldNameId = 100;
    static constexpr int kMissionId = 101;
    static constexpr int kRestartId = 102;
    static constexpr int kMissionListId = 103;
    static constexpr int kShopId = 104;
    static constexpr int kOptionsId = 105;
    static constexpr int kExitId = 106;
    static constexpr int kHelpId = 107;

    cInGameMenu();

    // The mission counted from 0; its number is hidden in survival.
    void setInfo(const std::wstring& worldTitle, int mission);
    // True for a click other than exit (which asks the application).
    bool update(float dt) override;

    void setRestartCallback(tCallback callback, void* userData) { set(m_restart, callback, userData); }
    void setMissionListCallback(tCallback callback, void* userData) { set(m_missionList, callback, userData); }
    void setShopCallback(tCallback callback, void* userData) { set(m_shop, callback, userData); }
    void setOptionsCallback(tCallback callback, void* userData) { set(m_options, callback, userData); }
    void setHelpCallback(tCallback callback, void* userData) { set(m_help, callback, userData); }

private:
    struct sHook {
        tCallback callback = nullptr;
        void* userData = nullptr;
        void call() const
        {
            if (callback)
                callback(userData);
        }
    };
    static void set(sHook& hook, tCallback callback, void* userData) { hook = {callback, userData}; }

    sHook m_restart;
    sHook m_missionList;
    sHook m_shop;
    sHook m_options;
    sHook m_help;
};
