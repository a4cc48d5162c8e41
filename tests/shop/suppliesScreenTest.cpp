// The supplies page in the real shell over the game's data: a mission that
// runs out of resurrections sends the player to the shop's supplies page,
// and what is bought there is used in the same mission on return.
#include "menu/menuFixture.h"

#include "game/hud/cPriceButton.h"
#include "game/hud/cTowerInfo.h"
#include "game/mission/cGame.h"
#include "game/state/cGameState.h"
#include "game/state/cSuppliesControl.h"
#include "game/towers/cFloatedTower.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersManager.h"
#include "game/world/cWorld.h"
#include "shop/cPageSuppliesSub.h"
#include "shop/cPageTower.h"
#include "shop/cShop.h"
#include "shop/cShopScreen.h"
#include "shop/cSuppliesButton.h"

#include <vector>

using namespace menutest;

namespace {

constexpr const char* kCounter = "ressurections";

class SuppliesScreen : public MenuScreen {
protected:
    template <typename Done>
    void frameUntil(Done done, int most = 200)
    {
        for (int i = 0; i < most && !done(); ++i)
            frame(0.05f);
    }
    static cShop* shop()
    {
        auto* screen = dynamic_cast<cShopScreen*>(cApp::getScreen(APP_MODE_SHOP));
        return screen ? screen->getShop() : nullptr;
    }
    // A free tower place of the running mission, in world coordinates.
    static bool freePlace(const cGame& game, Vector2& out)
    {
        for (int y = 0; y < 1200; y += 8)
            for (int x = 0; x < 1600; x += 8) {
                Vector2 p{float(x), float(y)};
                if (!game.getWorld()->isPlaceable(p))
                    continue;
                game.getWorld()->snapToPlace(p);
                if (game.getTowersManager()->isPlaceFree(p, nullptr)) {
                    out = p;
                    return true;
                }
            }
        return false;
    }
};

TEST_F(SuppliesScreen, AMissingResurrectionIsBoughtInTheShopAndUsedOnReturn)
{
    startMenu();
    cGameState* state = cGameState::getInstance();
    ASSERT_NE(state, nullptr);
    cSuppliesControl* supplies = cSuppliesControl::getInstance();
    ASSERT_NE(supplies, nullptr);
    ASSERT_FALSE(supplies->isAvailable(SUPPLY_RESURRECTION, true)) << "a new player has no resurrections";
    const sSupplyParams& resurrection = supplies->getParams(SUPPLY_RESURRECTION);
    const int stars = int(resurrection.price_unlock_now) + 5;
    state->setStars(stars);
    // Through the map, which builds the towers' tree, into mission 1.
    cApp::setMode(APP_MODE_SELECTION, true);
    frameUntil([] { return cApp::s_mode == APP_MODE_SELECTION && cApp::getState() == cApp::STATE_RUNNING; });
    ASSERT_EQ(cApp::s_mode, APP_MODE_SELECTION);
    state->m_world = 0;
    state->m_mission = 0;
    cApp::setMode(APP_MODE_MISSION, true);
    frameUntil([] { return cApp::s_mode == APP_MODE_MISSION && cApp::getState() == cApp::STATE_RUNNING && cGame::getGame(); });
    cGame* game = cGame::getGame();
    ASSERT_NE(game, nullptr);
    cTowersManager* towers = game->getTowersManager();

    // A tower built and destroyed.
    state->setMoney(100000);
    Vector2 place;
    ASSERT_TRUE(freePlace(*game, place));
    towers->startDrag(0, cFloatedTower::DRAG_TOWER);
    // The dragged tower stands off the pointer: the pointer goes where the
    // tower then stands on the place.
    const Vector2 pointer = place - (towers->getDragged()->placeFor(place) - place);
    towers->build(true, pointer, 1.0f / 60.0f);
    towers->build(false, pointer, 1.0f / 60.0f);
    ASSERT_EQ(towers->getBuiltTowers().size(), 1u);
    cTowerBase* tower = towers->getBuiltTowers().front().get();
    tower->hit(1e9f, tower->getPosition());
    towers->update(1.0f / 60.0f);
    ASSERT_EQ(towers->getDeadTowers().size(), 1u);

    // Its panel's resurrection, with none to use: the shop, on the supplies.
    towers->getPanel()->select(tower);
    ASSERT_TRUE(towers->getPanel()->getButton(cTowerInfo::ID_RESURRECT)->isVisible());
    towers->panelAction(cTowerInfo::ID_RESURRECT);
    frameUntil([] { return cApp::s_mode == APP_MODE_SHOP && shop() && shop()->isBuilt(); });
    ASSERT_EQ(cApp::s_mode, APP_MODE_SHOP);
    cShop* opened = shop();
    ASSERT_TRUE(opened && opened->isBuilt());
    cPageTower* pages = opened->getTowerPages();
    ASSERT_NE(pages->getSupplies(), nullptr);
    EXPECT_EQ(pages->getCurrentPage(), 4u);
    EXPECT_TRUE(pages->isSuppliesPage());
    EXPECT_EQ(pages->getSupplies()->getSelected(), SUPPLY_RESURRECTION);
    EXPECT_TRUE(pages->getSupplies()->getButton(SUPPLY_RESURRECTION)->isGrayed());
    EXPECT_EQ(pages->getBuyButton()->getPrice(), int(resurrection.price_unlock_now));

    // Bought: the unlock and its starting resurrections.
    click(pages->getBuyButton());
    EXPECT_EQ(state->getInt(kCounter, -1), int(resurrection.starting_value));
    EXPECT_EQ(state->getStars(), 5);
    EXPECT_FALSE(pages->getSupplies()->getButton(SUPPLY_RESURRECTION)->isGrayed());

    // Continue: back to the same mission, the ruin still there.
    std::vector<guiObject*> closers; // back, then continue
    for (size_t i = 0; i < opened->getManager()->size(); ++i)
        if (opened->getManager()->at(i)->getId() == cShop::ID_CLOSE)
            closers.push_back(opened->getManager()->at(i));
    ASSERT_EQ(closers.size(), 2u) << "the shop over a waiting mission offers to continue it";
    guiObject* continueButton = closers.back();
    click(continueButton);
    frameUntil([] { return cApp::s_mode == APP_MODE_MISSION; });
    ASSERT_EQ(cApp::s_mode, APP_MODE_MISSION);
    ASSERT_EQ(cGame::getGame(), game);
    ASSERT_EQ(towers->getDeadTowers().size(), 1u);

    towers->getPanel()->select(tower);
    towers->panelAction(cTowerInfo::ID_RESURRECT);
    EXPECT_TRUE(towers->getDeadTowers().empty());
    ASSERT_EQ(towers->getBuiltTowers().size(), 1u);
    EXPECT_EQ(tower->getHealthPercent(), 100);
    EXPECT_EQ(state->getInt(kCounter, -1), int(resurrection.starting_value) - 1);
}

} // namespace
