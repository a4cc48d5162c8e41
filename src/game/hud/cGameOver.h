#pragma once

#include "system/widgets/cDialog.h"

// The defeat dialog, from "game/game_over.xml": the mission number, main
// menu and mission list buttons (the back request's), and the left
// (restart) and right (shop) buttons. It hides itself after every click but the right button's, so it
// is still up when the player comes back from the shop.
class cGameOver : public cDialog {
public:
    static constexpr int kMissionId = 100;
    static constexpr int kMainMenuId = 101;
    static constexpr int kMissionListId = 102;

    cGameOver();

    // Shown, it writes the game state's mission number. It is not counted
    // among the open dialogs.
    void show(bool visible) override;
    // True for any click.
    bool update(float dt) override;

    void setMainMenuCallback(tCallback callback, void* userData)
    {
        m_mainMenu = callback;
        m_mainMenuData = userData;
    }
    void setMissionListCallback(tCallback callback, void* userData)
    {
        m_missionList = callback;
        m_missionListData = userData;
    }

private:
    tCallback m_mainMenu = nullptr;
    void* m_mainMenuData = nullptr;
    tCallback m_missionList = nullptr;
    void* m_missionListData = nullptr;
};
