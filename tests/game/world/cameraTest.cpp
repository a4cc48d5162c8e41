// The mission camera's limits and the entry markers on the screen border,
// over a world loaded from a small level.
#include "game/gameFixture.h"
#include "game/waveHost.h"

#include "game/mission/cEntryPointMarkers.h"
#include "game/state/cGameState.h"
#include "game/world/cPanZoom.h"
#include "game/world/cWorld.h"

#include "system/render/gfxRenderer.h"

namespace {

using gametest::cScriptHost;
using gametest::GameFixture;

// Holds a world, its game state and a scripted host for the camera tests. SetUp only writes the
// shared data files; each test calls load() to start the engine and build a mission of the size it
// needs.
class Camera : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // The screen size is static and outlives the test, so TearDown puts 1024 by 768 back for
        // the tests that follow.
        gfxRenderer::s_screenWidth = 800;
        gfxRenderer::s_screenHeight = 600;
        writeData("game/game_configs.xml", "<game_configs><worlds><world world_number='0'/></worlds></game_configs>");
        writeData("game/worlds.xml", "<w><cell rect='0 0 66 66' cell_size='64'/><worlds>"
                                     "<world world_number='0' path='game/w0.xml'/></worlds></w>");
        writeData("game/entrypointmarkers.xml",
                  "<m speed='2' borders='10 20 30 40'><marker rect='0 0 40 32'/><shadow rect='0 0 40 32'/>"
                  "<exclamation rect='0 0 22 22' position='-26 0'/></m>");
    }
    void TearDown() override
    {
        // The world goes before the state it was built after, and both go before the base
        // fixture's own teardown.
        m_world.reset();
        m_state.reset();
        gfxRenderer::s_screenWidth = 1024;
        gfxRenderer::s_screenHeight = 768;
        GameFixture::TearDown();
    }
    // A mission on a background of the given size with the given paths.
    void load(int width, int height, const std::string& paths, const std::string& firstPath = "0")
    {
        // The single wave holds one soldier on path firstPath. A test whose paths have no id 0 has
        // to pass one of its own ids.
        writeData("game/w0.xml", "<root><mission lives='5' money_start='100'><background>"
                                 "<background texture='map.png' rect='0 0 " + std::to_string(width) + " " + std::to_string(height) +
                                 "'/><pathes>" + paths + "</pathes></background><waves><wave><enemies><g enemy_id='soldier' count='1' path_id='" + firstPath + "'/></enemies></wave></waves></mission></root>");
        // The level is written before the engine starts, and the state exists before the world is
        // made and its table loaded.
        startEngine();
        m_state = std::make_unique<cGameState>();
        cWorld::loadWorldTable();
        m_world = std::make_unique<cWorld>();
        m_world->setHost(&m_host);
        ASSERT_TRUE(m_world->selectWorld(0, false));
        // The result is kept rather than asserted at once, so that the reader's error lines reach
        // the test output before the assertion below ends the helper.
        const bool loaded = m_world->loadMission(0);
        for (const std::string& line : m_log)
            if (!loaded && line.rfind("(EE)", 0) == 0)
                ADD_FAILURE() << line;
        ASSERT_TRUE(loaded);
    }

    cScriptHost m_host;
    std::unique_ptr<cGameState> m_state;
    std::unique_ptr<cWorld> m_world;
};

} // namespace

TEST_F(Camera, LimitsKeepTheBackgroundOverTheScreen)
{
    struct Case {
        const char* name;
        int width, height;
        float maxZoom, initialZoom;
        float minZoom, zoom, x, y;
    };
    // For 1600 by 1200 the minimum zoom is 800 / 1600 = 600 / 1200 = 0.5. At zoom 1 the view
    // covers 800 by 600, so centring gives (1600 - 800) / 2 = 400 and (1200 - 600) / 2 = 300. At
    // zoom 2 it covers 400 by 300, which gives 600 and 450. The small background needs zoom 2 to
    // fill the screen but may have 1.5, so the view is about 533 wide and x becomes 400 - 533 =
    // -133.
    const Case cases[] = {
        {"large background: centred at the initial zoom", 1600, 1200, 2.0f, 1.0f, 0.5f, 1.0f, 400, 300},
        {"initial zoom below the minimum", 1600, 1200, 2.0f, 0.25f, 0.5f, 0.5f, 0, 0},
        {"initial zoom above the maximum", 1600, 1200, 2.0f, 3.0f, 0.5f, 2.0f, 600, 450},
        // Smaller than the screen: the clamp's upper bound is below 0.
        {"small background", 400, 300, 1.5f, 1.0f, 2.0f, 1.5f, 400 - 800 / 1.5f, 300 - 600 / 1.5f},
        {"a zoom of 0 from the layout counts as 1", 800, 600, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.width, c.height, "<path id='0'><p point='-50 100'/><p point='200 100'/><p point='400 100'/></path>");
        cPanZoom camera(m_world.get(), c.maxZoom, c.initialZoom);
        camera.reset();
        EXPECT_FLOAT_EQ(camera.getMinZoom(), c.minZoom);
        EXPECT_FLOAT_EQ(camera.getZoom(), c.zoom);
        EXPECT_FLOAT_EQ(camera.getOffset().x, c.x);
        EXPECT_FLOAT_EQ(camera.getOffset().y, c.y);
        // Going to the world and back must return the same pixel, which holds only if both
        // directions use the same zoom and offset.
        const Vector2 world = camera.screenToWorld(Vector2(100, 50));
        const Vector2 back = camera.worldToScreen(world);
        EXPECT_FLOAT_EQ(back.x, 100);
        EXPECT_FLOAT_EQ(back.y, 50);
        // load() starts the engine anew for the next case, so the world, the state and the engine
        // of this one are taken down first.
        m_world.reset();
        m_state.reset();
        stopEngine();
    }
}

TEST_F(Camera, MarkersOnTheBorderOneExclamationApart)
{
    // Two entries just above the top edge close together, one left of the
    // screen.
    load(800, 600,
         "<path id='1'><p point='400 -80'/><p point='400 100'/><p point='400 300'/></path>"
         "<path id='2'><p point='405 -80'/><p point='405 100'/><p point='405 300'/></path>"
         "<path id='3'><p point='-90 300'/><p point='100 300'/><p point='400 300'/></path>",
         "1");
    // On a background of exactly the screen's size at zoom 1 the offset is 0, so path coordinates
    // can be read as screen pixels.
    cPanZoom camera(m_world.get(), 1.0f, 1.0f);
    camera.reset();
    cEntryPointMarkers markers(m_world.get(), &camera);
    // No path has id 9, so asking for it must place nothing. With 3 hidden again below, two
    // markers remain.
    for (int id : {1, 2, 3, 9})
        markers.setVisible(id, true);
    markers.setVisible(3, false);
    markers.draw();
    ASSERT_EQ(markers.getPlaced().size(), 2u);
    // The borders "10 20 30 40" start with left 10, top 20 and right 30. The first x is only
    // bounded by these, as its exact place is not what is tested.
    const Vector2 first = markers.getPlaced()[0], second = markers.getPlaced()[1];
    EXPECT_NEAR(first.y, 20, 0.01f) << "on the top edge, inset by the top border";
    EXPECT_GT(first.x, 10);
    EXPECT_LT(first.x, 800 - 30);
    // The entries are 5 pixels apart, less than the exclamation's width of 22, so the second
    // marker is pushed along the edge instead of covering the first.
    EXPECT_FLOAT_EQ(second.x, first.x + 22) << "moved beside the first by the exclamation's width";
    EXPECT_FLOAT_EQ(second.y, first.y);

    markers.setVisible(3, true);
    markers.draw();
    // The list is made afresh by each draw: it now has 3 places, not the earlier 2 with 3 more
    // behind them.
    ASSERT_EQ(markers.getPlaced().size(), 3u);
    EXPECT_NEAR(markers.getPlaced()[2].x, 10, 0.01f) << "on the left edge, inset by the left border";

    // Blinking: the period is 1 / "speed" (0.5 here) per second, down to 0
    // and back up.
    EXPECT_FLOAT_EQ(markers.getAlpha(), 1.0f);
    markers.update(1.0f);
    EXPECT_FLOAT_EQ(markers.getAlpha(), 0.5f);
    // Alpha stops at 0 and does not bounce within a step: 0.5 - 1.5 x 0.5 would be -0.25 and is
    // held at 0. The next second therefore ends at 0.5; a reflected value would have given 0.75.
    markers.update(1.5f);
    EXPECT_FLOAT_EQ(markers.getAlpha(), 0.0f);
    markers.update(1.0f);
    EXPECT_FLOAT_EQ(markers.getAlpha(), 0.5f);
    // Reset hides the markers and also restores full alpha, so the next blink starts from the top.
    markers.reset();
    EXPECT_FALSE(markers.isShown(1));
    EXPECT_FLOAT_EQ(markers.getAlpha(), 1.0f);
}
