// A player's mouse and keyboard through the real shell over the shipped
// data: towers dragged from the bar onto the map, the mission's keys
// wherever the pointer is.
#include "menuFixture.h"

#include "game/hud/cTowerInfo.h"
#include "game/hud/cTowerSlot.h"
#include "game/hud/cTowersBar.h"
#include "game/state/cGameState.h"
#include "game/towers/cFloatedTower.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersManager.h"
#include "game/world/cPanZoom.h"
#include "game/world/cWorld.h"

#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

using namespace menutest;

namespace {

// The free tower places of the mission, in the order of the level's mask.
std::vector<Vector2> freePlaces(const cGame& game)
{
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

class PlayerInput : public MenuScreen {
protected:
    // Presses on the bar's slot of `kind`, moves the held pointer to `drop`
    // (screen) in steps and lets go there. Answers, for each step of the
    // drag, the pointer and where the dragged tower was shown (screen).
    std::vector<std::pair<Vector2, Vector2>> dragFromBar(int kind, const Vector2& drop)
    {
        std::vector<std::pair<Vector2, Vector2>> shown;
        cGame& game = *mission();
        // The bar slides away under a drag and back after it.
        cTowersBar& bar = *game.getTowersBar();
        Vector2 slot;
        EXPECT_TRUE(findInside(bar.getSlot(kind), slot)) << "no slot of kind " << kind;
        press(slot);
        frame();
        constexpr int kMoves = 8;
        cTowersManager& towers = *game.getTowersManager();
        for (int i = 1; i <= kMoves; ++i) {
            const Vector2 at = slot + (drop - slot) * (float(i) / float(kMoves));
            pointAt(at);
            frame();
            if (const cFloatedTower* dragged = towers.getDragged(); dragged && dragged->getTower())
                shown.emplace_back(Vector2(float(std::lround(at.x)), float(std::lround(at.y))),
                                   game.getCamera()->worldToScreen(dragged->getTower()->getPosition()));
        }
        EXPECT_TRUE(towers.isDragging());
        release();
        frame();
        for (int i = 0; i < 50 && bar.getSlideState() != cTowersBar::SLIDE_SHOWN; ++i)
            frame();
        return shown;
    }

    // A key pressed and let go: within one frame, or held over a few.
    void typeKey(int scanCode, bool quick)
    {
        services->input->keyboard.push_back({scanCode, true});
        if (!quick) {
            frame();
            frame();
        }
        services->input->keyboard.push_back({scanCode, false});
        frame();
    }
};

TEST_F(PlayerInput, ADraggedTowerIsShownUnderThePointerAndBuiltOnThePlaceItIsDroppedOn)
{
    startMission(0, 0);
    cGame& game = *mission();
    cGameState::getInstance()->setMoney(100000);
    frame();
    const cPanZoom& camera = *game.getCamera();
    cTowersManager& towers = *game.getTowersManager();
    const float cell = float(game.getWorld()->getCellSize());
    const std::vector<Vector2> places = freePlaces(game);
    struct sCase {
        const char* what;
        int kind;
        size_t place;
        Vector2 offCentre; // where in the place the pointer is let go, in cells
    };
    const sCase cases[] = {
        {"a machine gun let go on the centre of a place", 0, 0, {0.0f, 0.0f}},
        {"a cannon let go near the top of a place", 1, 1, {0.0f, -0.3f}},
        {"a frost tower let go near the bottom of a place", 2, 2, {0.0f, 0.3f}},
        {"a fourth kind let go near a corner of a place", 3, 3, {-0.3f, 0.3f}},
    };
    ASSERT_GE(places.size(), std::size(cases));
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = towers.getBuiltTowers().size();
        const Vector2 drop = camera.worldToScreen(places[c.place] + c.offCentre * cell);
        const auto steps = dragFromBar(c.kind, drop);
        EXPECT_FALSE(steps.empty()) << "the drag never started";
        for (const auto& [pointer, shown] : steps) {
            EXPECT_NEAR(shown.x, pointer.x, 1.0f);
            EXPECT_NEAR(shown.y, pointer.y, 1.0f);
        }
        EXPECT_FALSE(towers.isDragging());
        ASSERT_EQ(towers.getBuiltTowers().size(), before + 1);
        const cTowerBase& built = *towers.getBuiltTowers().back();
        EXPECT_EQ(built.getKind(), c.kind);
        EXPECT_NEAR(built.getPosition().x, places[c.place].x, 0.5f);
        EXPECT_NEAR(built.getPosition().y, places[c.place].y, 0.5f);
    }
}

// Space starts or pauses the battle, 2 speeds it up and 1 back to normal,
// however short the tap and wherever the pointer is.
TEST_F(PlayerInput, SpaceOneAndTwoActWhereverThePointerIs)
{
    constexpr int kSpace = 57, kOne = 2, kTwo = 3;
    startMission(0, 0);
    cGame& game = *mission();
    cGameState::getInstance()->setMoney(100000);
    const std::vector<Vector2> places = freePlaces(game);
    ASSERT_GE(places.size(), 2u);
    const Vector2 tower = game.getCamera()->worldToScreen(places[0]);
    dragFromBar(0, tower);
    cTowersManager& towers = *game.getTowersManager();
    ASSERT_EQ(towers.getBuiltTowers().size(), 1u);
    Vector2 pauseButton, slot;
    ASSERT_TRUE(findInside(game.getHud()->findById(3), pauseButton));
    ASSERT_TRUE(findInside(game.getTowersBar()->getSlot(1), slot));

    struct sCase {
        const char* what;
        Vector2 pointer;
        bool selectFirst; // a click on the tower first opens its panel
        bool quick;       // each key let go before the next frame
    };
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
        ASSERT_TRUE(game.isPaused());
        typeKey(kSpace, c.quick);
        EXPECT_FALSE(game.isPaused()) << "Space starts";
        typeKey(kTwo, c.quick);
        EXPECT_FALSE(game.isPaused());
        EXPECT_TRUE(game.isSpeedUp()) << "2 speeds up";
        typeKey(kOne, c.quick);
        EXPECT_FALSE(game.isPaused());
        EXPECT_FALSE(game.isSpeedUp()) << "1 is the normal speed";
        typeKey(kSpace, c.quick);
        EXPECT_TRUE(game.isPaused()) << "Space pauses";
        EXPECT_EQ(towers.getBuiltTowers().size(), 1u);
    }
}
