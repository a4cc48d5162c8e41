#pragma once

#include "cMissionSelector.h"

#include "system/app/appScreens.h"

#include <memory>

namespace Engine {
class iXML;
class cSoundResource;
} // namespace Engine
class cBeginersDialog;
class cChristmasActionGreetingView;
class cResourceLoader;
class cSurvivalSelector;
class cWorldSelector;
class gfxSprite;
class guiManager;

// The map (application mode 2): the world selector (screen 1), then the
// mission selector of the chosen world (screen 2), over a background with
// the back (1), shop (2) and Christmas greeting (4) buttons. Its update
// answers 1 for the main menu, 2 for the shop and 3 to start the mission
// stored in the game state (cGameState::m_world, m_mission).
//
// While the game has a store, the map offers the beginner's pack (modal)
// after the first won mission, and again once the countdown of a purchase
// left unfinished has run out.
//
// The screen opened first is cApp::s_selectionPage (1 after the main
// menu, 2 when the player comes back from a mission, 3 after a survival
// run). The survival screen (3), the friends tournament's, opens from the
// survival world's medallion; without a tournament world the world screen
// opens instead.
class cSelectionManager : public iAppScreen {
public:
    static constexpr const char* kLayout = "missionselector/selectionmanager.xml";
    enum eScreen : int { SCREEN_NONE = 0, SCREEN_WORLDS = 1, SCREEN_MISSIONS = 2, SCREEN_SURVIVAL = 3 };
    enum eWidget : int { BTN_BACK = 1, BTN_SHOP = 2, BTN_GREETING = 4 };

    cSelectionManager();
    ~cSelectionManager() override;

    void prepare() override;
    bool loadStep() override;
    void unload() override;
    int update(float dt) override;
    void draw() override;
    void onResourcesRestored() override;

    void switchScreen(int screen);
    // How the mission selector reaches the saved mission in progress: the
    // player's save file unless a test puts its own.
    void setSavedMission(cMissionSelector::sSavedMission saved);

    int getScreen() const { return m_screen; }
    // Overrides cApp::s_selectionPage for the next load.
    void setRequestedScreen(int screen)
    {
        m_requested = screen;
        m_hasRequest = true;
    }
    cWorldSelector* getWorldSelector() const { return m_worlds.get(); }
    cMissionSelector* getMissionSelector() const { return m_missions.get(); }
    cSurvivalSelector* getSurvivalSelector() const { return m_survival.get(); }
    cChristmasActionGreetingView* getGreeting() const { return m_greeting.get(); }
    // Null while the game has no store.
    cBeginersDialog* getBeginnersPack() const { return m_beginners.get(); }
    guiManager* getWidgets() const { return m_widgets.get(); }
    // The preload of the layout's textures, between prepare and unload.
    const cResourceLoader* getLoader() const { return m_loader.get(); }

private:
    void releaseClickSound();
    void playClick();
    // The survival screen on the tournament's world; false when there is none.
    bool openSurvival();

    int m_screen = SCREEN_NONE;
    int m_requested = SCREEN_WORLDS;
    bool m_hasRequest = false;
    Engine::cSoundResource* m_clickSound = nullptr; // one use, given back by unload
    Engine::iXML* m_layout = nullptr;               // one use of the layout document
    // Made by prepare: the loading bar it follows exists only once the
    // shell has started.
    std::unique_ptr<cResourceLoader> m_loader;
    std::unique_ptr<guiManager> m_widgets;
    std::unique_ptr<gfxSprite> m_background;
    std::unique_ptr<cWorldSelector> m_worlds;
    std::unique_ptr<cMissionSelector> m_missions;
    std::unique_ptr<cSurvivalSelector> m_survival;
    std::unique_ptr<cChristmasActionGreetingView> m_greeting;
    std::unique_ptr<cBeginersDialog> m_beginners;
    cMissionSelector::sSavedMission m_saved;
};
