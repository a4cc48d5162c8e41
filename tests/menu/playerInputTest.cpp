// A player's mouse and keyboard through the real shell over the shipped
// data: towers dragged from the bar onto the map, the mission's keys
// wherever the pointer is, and the back key on every screen and dialog.
#include "menuFixture.h"

#include "game/hud/cGameOver.h"
#include "game/hud/cNextMission.h"
#include "game/hud/cTowerInfo.h"
#include "game/hud/cTowerSlot.h"
#include "game/hud/cTowersBar.h"
#include "game/state/cGameState.h"
#include "game/towers/cFloatedTower.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersManager.h"
#include "game/world/cPanZoom.h"
#include "game/world/cWorld.h"
#include "game/mission/savedGame.h"
#include "map/cMissionSelector.h"
#include "map/cSelectionManager.h"
#include "menu/cAchievements.h"
#include "menu/cCredits.h"
#include "menu/cProfiles.h"
#include "system/widgets/cDialog.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

using namespace menutest;

namespace {

// The free tower places of the mission, in the order of the level's mask.
std::vector<Vector2> freePlaces(const cGame& game)
{
    // Walks the mask row by row and, within a row, column by column, so an index into the result
    // names the same place each time for a given level. Each entry is the centre of its cell in
    // world units: with a cell size of 40, column 2 of row 1 lies (2.5 * 40, 1.5 * 40) = (100, 60)
    // from the grid origin.
    const cWorld& world = *game.getWorld();
    const float cell = float(world.getCellSize());
    std::vector<Vector2> places;
    for (int row = 0; row < world.getRows(); ++row)
        for (int column = 0; column < world.getColumns(); ++column)
            if (world.getMaskBit(column, row))
                places.push_back(world.getGridOrigin() +
                                 Vector2((float(column) + 0.5f) * cell, (float(row) + 0.5f) * cell));
    return places;
}

} // namespace

// Adds the two gestures the tests below share, a drag from the towers bar and a key tap, on top of
// the fixture's press, release and frame. Both need a running mission or shell, since they take
// effect only through the frames they run.
class PlayerInput : public MenuScreen {
protected:
    // Presses on the bar's slot of `kind`, moves the held pointer to `drop`
    // (screen) in steps and lets go there. Answers, for each step of the
    // drag, the pointer and where the dragged tower was shown (screen).
    std::vector<std::pair<Vector2, Vector2>> dragFromBar(int kind, const Vector2& drop)
    {
        // May end up shorter than the number of moves, because a step is recorded only while the
        // manager holds a dragged tower. An empty result therefore means that no drag was seen,
        // which the caller checks.
        std::vector<std::pair<Vector2, Vector2>> shown;
        cGame& game = *mission();
        // The bar slides away under a drag and back after it.
        cTowersBar& bar = *game.getTowersBar();
        // Looked up before the press: once the drag has begun the bar slides away and its slots
        // are no longer where the pointer needs them.
        Vector2 slot;
        EXPECT_TRUE(findInside(bar.getSlot(kind), slot)) << "no slot of kind " << kind;
        press(slot);
        frame();
        constexpr int kMoves = 8;
        cTowersManager& towers = *game.getTowersManager();
        for (int i = 1; i <= kMoves; ++i) {
            // Even steps along a straight line. The count starts at 1, so the first move is
            // already an eighth of the way from the slot and the eighth, with factor 1, ends on
            // the drop point where the button is let go.
            const Vector2 at = slot + (drop - slot) * (float(i) / float(kMoves));
            pointAt(at);
            frame();
            // The pointer is stored in whole pixels, so x = 100.6 is kept as 101, while the
            // tower's world position goes through the camera to be comparable on screen. The
            // caller's tolerance of one pixel covers this rounding.
            if (const cFloatedTower* dragged = towers.getDragged(); dragged && dragged->getTower())
                shown.emplace_back(Vector2(float(std::lround(at.x)), float(std::lround(at.y))),
                                   game.getCamera()->worldToScreen(dragged->getTower()->getPosition()));
        }
        // The drag has to last until the button goes up; otherwise the release below would drop
        // nothing and a later count of towers would be harder to explain.
        EXPECT_TRUE(towers.isDragging());
        release();
        frame();
        // The next drag needs the slot back in its place, so this waits for the bar, but for 50
        // frames at the most, so that a bar that stays away cannot hang the test.
        for (int i = 0; i < 50 && bar.getSlideState() != cTowersBar::SLIDE_SHOWN; ++i)
            frame();
        return shown;
    }

    // A key pressed and let go: within one frame, or held over a few.
    void typeKey(int scanCode, bool quick)
    {
        // Events are queued and read by the next frame. A quick tap queues press and release
        // before a single frame, so code that looked only at the key's state at the end of the
        // frame would miss it; a held key spans two frames before its release.
        services->input->keyboard.push_back({scanCode, true});
        if (!quick) {
            frame();
            frame();
        }
        services->input->keyboard.push_back({scanCode, false});
        frame();
    }
};

// Checks both halves of a drag: on the way the tower keeps to the pointer, and after the drop it
// stands on the centre of the place, even if the pointer was let go off centre.
TEST_F(PlayerInput, ADraggedTowerIsShownUnderThePointerAndBuiltOnThePlaceItIsDroppedOn)
{
    startMission(0, 0);
    cGame& game = *mission();
    // Set before a frame is run, so that frame already works with the new sum and the bar can
    // react to it before the first drag.
    cGameState::getInstance()->setMoney(100000);
    frame();
    const cPanZoom& camera = *game.getCamera();
    cTowersManager& towers = *game.getTowersManager();
    const float cell = float(game.getWorld()->getCellSize());
    const std::vector<Vector2> places = freePlaces(game);
    // A place spans half a cell to each side of its centre, so offsets up to 0.3 stay inside it.
    // With a cell of 40, -0.3 in y means 12 world units from the centre.
    struct sCase {
        const char* what;
        int kind;
        size_t place;
        Vector2 offCentre; // where in the place the pointer is let go, in cells
    };
    // Each row has a place of its own because the towers of earlier rows stay on the map; a
    // repeated index would drop onto an occupied place.
    const sCase cases[] = {
        {"a machine gun let go on the centre of a place", 0, 0, {0.0f, 0.0f}},
        {"a cannon let go near the top of a place", 1, 1, {0.0f, -0.3f}},
        {"a frost tower let go near the bottom of a place", 2, 2, {0.0f, 0.3f}},
        {"a fourth kind let go near a corner of a place", 3, 3, {-0.3f, 0.3f}},
    };
    // Fatal, since the rows index the list with 0 to 3 and a shorter one would be read past its
    // end.
    ASSERT_GE(places.size(), std::size(cases));
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = towers.getBuiltTowers().size();
        // The offset is applied in world units and only then converted, because the drag works in
        // screen coordinates and the camera may scale the map.
        const Vector2 drop = camera.worldToScreen(places[c.place] + c.offCentre * cell);
        const auto steps = dragFromBar(c.kind, drop);
        EXPECT_FALSE(steps.empty()) << "the drag never started";
        for (const auto& [pointer, shown] : steps) {
            EXPECT_NEAR(shown.x, pointer.x, 1.0f);
            EXPECT_NEAR(shown.y, pointer.y, 1.0f);
        }
        EXPECT_FALSE(towers.isDragging());
        // Fatal, because the next line takes the last tower and needs one to exist. The count must
        // grow by exactly one: none means the drop was refused, two that it built twice.
        ASSERT_EQ(towers.getBuiltTowers().size(), before + 1);
        const cTowerBase& built = *towers.getBuiltTowers().back();
        EXPECT_EQ(built.getKind(), c.kind);
        // Compared with the centre of the place, not with the drop point, so an off-centre drop
        // passes only if the tower was moved onto the centre.
        EXPECT_NEAR(built.getPosition().x, places[c.place].x, 0.5f);
        EXPECT_NEAR(built.getPosition().y, places[c.place].y, 0.5f);
    }
}

// Space starts or pauses the battle, 2 speeds it up and 1 back to normal,
// however short the tap and wherever the pointer is.
TEST_F(PlayerInput, SpaceOneAndTwoActWhereverThePointerIs)
{
    // Scan codes of keys, not characters, which is why the key for 1 has code 2 and the key for 2
    // has code 3.
    constexpr int kSpace = 57, kOne = 2, kTwo = 3;
    startMission(0, 0);
    cGame& game = *mission();
    cGameState::getInstance()->setMoney(100000);
    const std::vector<Vector2> places = freePlaces(game);
    ASSERT_GE(places.size(), 2u);
    // One tower on the first free place serves all the rows that point at a tower, and the second
    // free place has to stay empty for the row that points at it.
    const Vector2 tower = game.getCamera()->worldToScreen(places[0]);
    dragFromBar(0, tower);
    cTowersManager& towers = *game.getTowersManager();
    ASSERT_EQ(towers.getBuiltTowers().size(), 1u);
    // Found after the drag, which returns once the bar is back or its wait has run out, so that
    // the slot's point is one the pointer can reach.
    Vector2 pauseButton, slot;
    ASSERT_TRUE(findInside(game.getHud()->findById(3), pauseButton));
    ASSERT_TRUE(findInside(game.getTowersBar()->getSlot(1), slot));

    struct sCase {
        const char* what;
        Vector2 pointer;
        bool selectFirst; // a click on the tower first opens its panel
        bool quick;       // each key let go before the next frame
    };
    // The first four rows combine the panel closed or open with held or quick keys. The other
    // three use only quick taps, where a widget under the pointer has the least time to let the
    // key through.
    const sCase cases[] = {
        {"over the tower", tower, false, false},
        {"over the tower, quick taps", tower, false, true},
        {"over the tower with its panel open", tower, true, false},
        {"over the tower with its panel open, quick taps", tower, true, true},
        {"over a free place", game.getCamera()->worldToScreen(places[1]), false, true},
        {"over the towers bar", slot, false, true},
        {"over the pause button", pauseButton, false, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A full click with a frame after each half, since the button's press and release are
        // handled by separate frames. The check then makes sure that the panel really shows this
        // tower before any key is typed.
        if (c.selectFirst) {
            press(c.pointer);
            frame();
            release();
            frame();
            ASSERT_EQ(towers.getPanel()->getTower(), towers.getBuiltTowers()[0].get());
        } else {
            pointAt(c.pointer);
            frame();
        }
        // The rows share one mission. It starts paused and the last Space of each row pauses it
        // again, so a row that ends otherwise stops the next one here instead of turning its
        // results around.
        ASSERT_TRUE(game.isPaused());
        typeKey(kSpace, c.quick);
        EXPECT_FALSE(game.isPaused()) << "Space starts";
        // The speed keys must change the speed alone, so the pause is checked again after each of
        // them.
        typeKey(kTwo, c.quick);
        EXPECT_FALSE(game.isPaused());
        EXPECT_TRUE(game.isSpeedUp()) << "2 speeds up";
        typeKey(kOne, c.quick);
        EXPECT_FALSE(game.isPaused());
        EXPECT_FALSE(game.isSpeedUp()) << "1 is the normal speed";
        typeKey(kSpace, c.quick);
        EXPECT_TRUE(game.isPaused()) << "Space pauses";
        // Guards against a key acting as a click: over a slot or a free place that could have
        // bought or placed a second tower.
        EXPECT_EQ(towers.getBuiltTowers().size(), 1u);
    }
}

// Escape is the back request everywhere: it closes the dialog on top or goes
// back one screen, and never buys, starts a mission or opens the shop. Each
// row starts from a fresh shell on the main menu.
TEST_F(PlayerInput, EscapeClosesTheDialogOnTopOrGoesBackOneScreenAndNeverActs)
{
    // Waits for the mode and for the running state together, because during a change of screen
    // either one can hold without the other. The limit of 200 frames turns a stuck change into a
    // failed check.
    auto waitRunning = [this](int mode) {
        for (int i = 0; i < 200 && !(cApp::s_mode == mode && cApp::getState() == cApp::STATE_RUNNING); ++i)
            frame();
        ASSERT_EQ(cApp::s_mode, mode);
        ASSERT_EQ(cApp::getState(), cApp::STATE_RUNNING);
    };
    // The game singletons are created before the switch, as the map is opened here without the
    // steps a player would take from the menu.
    auto toMap = [&] {
        cApp::createGameSingletons();
        cApp::setMode(APP_MODE_SELECTION, true);
        waitRunning(APP_MODE_SELECTION);
    };
    // Looked up at every call instead of being kept, because each row runs in a newly set up shell
    // and an old pointer would not belong to it.
    auto map = [] { return dynamic_cast<cSelectionManager*>(cApp::getScreen(APP_MODE_SELECTION)); };
    auto menuButton = [this](int id) { return menu()->getWidgets()->findById(id); };
    // Checks the quit request as well as the dialog: a question that vanished because the game is
    // about to quit has not been cancelled.
    auto noQuestion = [] { return cApp::getModalDialog() == nullptr && !Engine::isQuitRequested(); };
    // The mission ended and its dialog shown, once the counting is over.
    auto endMission = [this](int end) {
        cGame& game = *mission();
        if (end == cGame::kEndLost) {
            // A defeat is not declared here. The lives are set to zero and the battle unpaused,
            // and the frames run below have to notice it, as in play; a victory is ended directly.
            cGameState::getInstance()->m_lives = 0;
            game.setPaused(false);
        } else {
            game.endMission(end);
            // The player ends the collection of hero towers with done.
            game.getTowersBar()->finishCollection();
        }
        // The two dialogs have different types, so both branches are cast to the common base to
        // give the conditional one type.
        cDialog* dialog = end == cGame::kEndLost ? static_cast<cDialog*>(game.getDefeatDialog())
                                                 : static_cast<cDialog*>(game.getVictoryDialog());
        for (int i = 0; i < 200 && !dialog->isVisible(); ++i)
            frame();
        ASSERT_TRUE(dialog->isVisible());
    };

    // A row is data plus two steps: one brings a fresh main menu to its starting point, the other
    // looks at the result once Escape has been handled. The loop at the end does the rest, the
    // same way for all rows.
    struct sRow {
        const char* what;
        int startMode;                // where the row starts, once open
        std::function<void()> open;   // from a running main menu
        int mode;                     // the screen after Escape
        std::function<bool()> after;  // what else holds after Escape
    };
    // The steps capture the helpers above by reference, which holds because the table is used only
    // inside this test.
    const std::vector<sRow> rows = {
        {"the main menu asks whether to quit", APP_MODE_MAIN_MENU, [] {}, APP_MODE_MAIN_MENU,
         [] { return cApp::getModalDialog() != nullptr; }},
        {"the exit question stays", APP_MODE_MAIN_MENU, [] { cApp::askExit(); }, APP_MODE_MAIN_MENU, noQuestion},
        {"the credits close", APP_MODE_MAIN_MENU, [&] { click(menuButton(cMainMenu::BTN_CREDITS)); },
         APP_MODE_MAIN_MENU, [&] { return !menu()->getCredits()->isVisible() && noQuestion(); }},
        {"the achievements close", APP_MODE_MAIN_MENU, [&] { click(menuButton(cMainMenu::BTN_ACHIEVEMENTS)); },
         APP_MODE_MAIN_MENU, [&] { return !menu()->getAchievements() && noQuestion(); }},
        {"the players close, the player kept", APP_MODE_MAIN_MENU,
         [&] { click(menuButton(cMainMenu::BTN_PROFILES)); }, APP_MODE_MAIN_MENU,
         [&] { return !menu()->getProfiles() && Engine::cProfile::getInstance() && noQuestion(); }},
        {"a new player's form closes to the players", APP_MODE_MAIN_MENU,
         [&] {
             // Two clicks in order: the players' dialog has to exist before it can be asked for
             // its button.
             click(menuButton(cMainMenu::BTN_PROFILES));
             click(menu()->getProfiles()->getNewButton());
         },
         APP_MODE_MAIN_MENU,
         [&] { return menu()->getProfiles() && !menu()->getProfiles()->getCreateDialog() && noQuestion(); }},
        {"the question to delete a player keeps the player", APP_MODE_MAIN_MENU,
         [&] {
             click(menuButton(cMainMenu::BTN_PROFILES));
             click(menu()->getProfiles()->getDeleteButton());
         },
         APP_MODE_MAIN_MENU,
         [&] {
             // Only the question may go. The players' dialog stays open and its single name is
             // still listed, so Escape was not taken as a yes.
             return menu()->getProfiles() && !menu()->getProfiles()->getConfirmation() &&
                    menu()->getProfiles()->getNames().size() == 1 && noQuestion();
         }},
        {"the options go back to the menu", APP_MODE_OPTIONS,
         [&] {
             click(menuButton(cMainMenu::BTN_OPTIONS));
             waitRunning(APP_MODE_OPTIONS);
         },
         APP_MODE_MAIN_MENU, noQuestion},
        {"the worlds of the map go back to the menu", APP_MODE_SELECTION, toMap, APP_MODE_MAIN_MENU, noQuestion},
        {"the missions of a world go back to the worlds", APP_MODE_SELECTION,
         [&] {
             toMap();
             map()->switchScreen(cSelectionManager::SCREEN_MISSIONS);
             frame();
         },
         APP_MODE_SELECTION, [&] { return map()->getScreen() == cSelectionManager::SCREEN_WORLDS; }},
        {"the question to resume a battle closes and keeps the battle", APP_MODE_SELECTION,
         [&] {
             toMap();
             map()->switchScreen(cSelectionManager::SCREEN_MISSIONS);
             frame();
             // A saved battle has to exist for the question to make sense. It is written for the
             // first world, and the check afterwards asks that it is still there, as Escape must
             // not discard it.
             sSavedMission saved;
             saved.worldNumber = cWorld::getWorldNumber(0);
             ASSERT_TRUE(writeSavedGame(saved));
             map()->getMissionSelector()->askResume();
         },
         APP_MODE_SELECTION,
         [&] {
             return map()->getScreen() == cSelectionManager::SCREEN_MISSIONS &&
                    !map()->getMissionSelector()->isAsking() && hasSavedGame();
         }},
        {"the shop goes back to the map", APP_MODE_SHOP,
         [&] {
             toMap();
             // Escape leaves the shop for the mode stored here, so it is set before the shop
             // opens. The last row stores the mission instead and expects to land there.
             cApp::s_shopReturnMode = APP_MODE_SELECTION;
             cApp::setMode(APP_MODE_SHOP, false);
             waitRunning(APP_MODE_SHOP);
         },
         APP_MODE_SELECTION, noQuestion},
        {"a mission opens its menu and holds", APP_MODE_MISSION, [&] { startMission(0, 0); }, APP_MODE_MISSION,
         [&] { return mission()->getState() == cGame::STATE_MENU; }},
        {"the mission's menu closes and the battle goes on", APP_MODE_MISSION,
         [&] {
             // The first Escape belongs to the setup and opens the mission's menu; the one sent by
             // the loop is the second and has to close it.
             startMission(0, 0);
             services->inputService->pushChar(27);
             frame();
             ASSERT_EQ(mission()->getState(), cGame::STATE_MENU);
         },
         APP_MODE_MISSION, [&] { return mission()->getState() == cGame::STATE_PLAYING; }},
        {"the question to sell a tower keeps it", APP_MODE_MISSION,
         [&] {
             startMission(0, 0);
             cGameState::getInstance()->setMoney(100000);
             dragFromBar(0, mission()->getCamera()->worldToScreen(freePlaces(*mission())[0]));
             ASSERT_EQ(mission()->getTowersManager()->getBuiltTowers().size(), 1u);
             // The question is asked directly, without going through the tower's panel, so the row
             // tests only how Escape answers it.
             mission()->askSellConfirmation();
             ASSERT_NE(mission()->getConfirmation(), nullptr);
         },
         APP_MODE_MISSION,
         [&] {
             return !mission()->getConfirmation() && mission()->getTowersManager()->getBuiltTowers().size() == 1;
         }},
        {"the defeat leads to the mission list", APP_MODE_MISSION,
         [&] {
             startMission(0, 0);
             endMission(cGame::kEndLost);
         },
         APP_MODE_SELECTION, [] { return cGameState::getInstance()->m_mission == 0; }},
        {"the victory leads to the mission list, not on", APP_MODE_MISSION,
         [&] {
             // The mission number must still be 0 afterwards: a victory could also lead on to the
             // next mission, and Escape must not choose that.
             startMission(0, 0);
             endMission(cGame::kEndWon);
         },
         APP_MODE_SELECTION, [] { return cGameState::getInstance()->m_mission == 0; }},
        {"the shop goes back to the mission", APP_MODE_SHOP,
         [&] {
             startMission(0, 0);
             cApp::s_shopReturnMode = APP_MODE_MISSION;
             cApp::s_shopShowContinue = false;
             cApp::setMode(APP_MODE_SHOP, false);
             waitRunning(APP_MODE_SHOP);
         },
         APP_MODE_MISSION, [&] { return mission()->getState() == cGame::STATE_PLAYING; }},
    };
    // The test framework has already set up the first row and will tear down the last one, so the
    // shell is renewed only between rows.
    bool first = true;
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.what);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        startMenu();
        row.open();
        // A fatal check inside a lambda leaves only that lambda. Without this line a row whose
        // opening failed would go on and send Escape to the wrong screen.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(cApp::s_mode, row.startMode);
        // Read after the row was opened, so only what Escape itself does can change the number.
        const int stars = cGameState::getInstance()->getStars();
        // 27 is the character code of Escape.
        services->inputService->pushChar(27);
        frame();
        // Watches each frame of a change of screen, so a shop that opens for a moment and closes
        // again is caught too. Rows that begin in the shop are exempt, since they still show it at
        // first.
        for (int i = 0; i < 200 && cApp::getState() != cApp::STATE_RUNNING; ++i) {
            EXPECT_TRUE(cApp::s_mode != APP_MODE_SHOP || row.startMode == APP_MODE_SHOP) << "the shop opened";
            frame();
        }
        // One more frame lets the screen that has just come up handle its first step before its
        // state is judged.
        frame();
        EXPECT_EQ(cApp::s_mode, row.mode);
        EXPECT_EQ(cApp::getState(), cApp::STATE_RUNNING);
        EXPECT_TRUE(row.after());
        EXPECT_EQ(cGameState::getInstance()->getStars(), stars) << "nothing bought";
    }
}
