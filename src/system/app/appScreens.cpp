// Where the program is put together: the screen of every mode and the exit
// question. A screen of the game or the front end joins by returning it
// here for its mode (through an adapter to iAppScreen when its own
// operations differ); until then the mode shows a placeholder.
#include "appScreens.h"

#include "game/mission/cGame.h"
#include "system/screens/cComics.h"
#include "system/screens/cOptionsScreen.h"
#include "system/screens/cSplash.h"
#include "system/widgets/cAppDialog.h"
#include "system/widgets/cDialog.h"
#include "system/widgets/cExitQuestion.h"

#include "events/halloweenParts.h"
#include "map/cSelectionManager.h"
#include "menu/cMainMenu.h"
#include "menu/cTwitterButton.h"
#include "shop/cShopScreen.h"
#include "tournament/cSurvivalOffer.h"

std::unique_ptr<iAppScreen> createAppScreen(int mode)
{
    switch (mode) {
    case APP_MODE_SPLASH: return std::make_unique<cSplash>();
    case APP_MODE_COMICS: return std::make_unique<cComics>();
    case APP_MODE_MAIN_MENU: return std::make_unique<cMainMenu>();
    case APP_MODE_SELECTION: return std::make_unique<cSelectionManager>();
    case APP_MODE_MISSION: {
        auto game = std::make_unique<cGame>();
        game->setHalloweenParts(makeHalloweenParts());
        game->setSurvivalParts(cSurvivalOffer::makeParts());
        return game;
    }
    case APP_MODE_SHOP: return std::make_unique<cShopScreen>();
    case APP_MODE_OPTIONS: return std::make_unique<cOptionsScreen>(&cTwitterButton::create);
    default: return nullptr;
    }
}

std::unique_ptr<iAppDialog> createExitConfirmation()
{
    // Without its layout the question is still asked, in plain boxes: a
    // dialog nobody can see would quit or trap the player.
    auto dialog = std::make_unique<cAppDialog>("mainmenu/confirmation_exit.xml", 2);
    if (dialog->getDialog().isLoaded())
        return dialog;
    return std::make_unique<cExitQuestion>();
}

const char* getAppModeName(int mode)
{
    switch (mode) {
    case APP_MODE_SPLASH: return "splash";
    case APP_MODE_MAIN_MENU: return "main menu";
    case APP_MODE_SELECTION: return "world and mission selection";
    case APP_MODE_MISSION: return "mission";
    case APP_MODE_SHOP: return "shop";
    case APP_MODE_OPTIONS: return "options";
    case APP_MODE_COMICS: return "comics";
    default: return "unknown";
    }
}
