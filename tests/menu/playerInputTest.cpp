// A player's mouse and keyboard through the real shell over the shipped
// data: towers dragged from the bar onto the map.
#include "menuFixture.h"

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

TEST_F(MenuScreen, ADraggedTowerIsShownUnderThePointerAndBuiltOnThePlaceItIsDroppedOn)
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
        // The bar slides away under a drag and back after it.
        cTowersBar& bar = *game.getTowersBar();
        for (int i = 0; i < 50 && bar.getSlideState() != cTowersBar::SLIDE_SHOWN; ++i)
            frame();
        Vector2 slot;
        ASSERT_TRUE(findInside(bar.getSlot(c.kind), slot));
        const Vector2 drop = camera.worldToScreen(places[c.place] + c.offCentre * cell);
        press(slot);
        frame();
        constexpr int kMoves = 8;
        for (int i = 1; i <= kMoves; ++i) {
            const Vector2 at = slot + (drop - slot) * (float(i) / float(kMoves));
            pointAt(at);
            frame();
            if (const cFloatedTower* dragged = towers.getDragged(); dragged && dragged->getTower()) {
                const Vector2 shown = camera.worldToScreen(dragged->getTower()->getPosition());
                EXPECT_NEAR(shown.x, std::lround(at.x), 1.0f) << "move " << i;
                EXPECT_NEAR(shown.y, std::lround(at.y), 1.0f) << "move " << i;
            }
        }
        ASSERT_TRUE(towers.isDragging());
        release();
        frame();
        EXPECT_FALSE(towers.isDragging());
        ASSERT_EQ(towers.getBuiltTowers().size(), before + 1);
        const cTowerBase& built = *towers.getBuiltTowers().back();
        EXPECT_EQ(built.getKind(), c.kind);
        EXPECT_NEAR(built.getPosition().x, places[c.place].x, 0.5f);
        EXPECT_NEAR(built.getPosition().y, places[c.place].y, 0.5f);
    }
}
