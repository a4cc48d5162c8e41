// Ground decals: the cap on live decals, fading and removal, unknown names
// and a missing file.
#include "game/gameFixture.h"

#include "game/units/cDissolvingManager.h"

namespace {

using gametest::GameFixture;

class Dissolvings : public GameFixture {};

} // namespace

TEST_F(Dissolvings, CapFadeAndUnknownNames)
{
    writeData("game/dissolvings.xml", R"(<dissolvings max_count="3">
        <wreck timeout="2"/>
        <track timeout="0.5"/>
        <instant timeout="0"/>
    </dissolvings>)");
    startEngine();
    cDissolvingManager manager;
    EXPECT_EQ(manager.getMaxCount(), 3u);

    manager.add({10, 10}, 0, "nothing");
    EXPECT_EQ(manager.getCount(), 0u);
    manager.add({10, 10}, 0, "wreck");
    manager.add({20, 10}, 1, "track");
    manager.add({30, 10}, 2, "wreck");
    manager.add({40, 10}, 3, "wreck"); // the fourth while three fade: dropped
    EXPECT_EQ(manager.getCount(), 3u);

    // After 0.5 s the track has faded and its place is taken by the last one.
    manager.update(0.25f);
    manager.update(0.25f);
    ASSERT_EQ(manager.getCount(), 2u);
    EXPECT_FLOAT_EQ(manager.getAlpha(0), 0.75f);
    EXPECT_FLOAT_EQ(manager.getAlpha(1), 0.75f);
    manager.draw();

    // A lifetime of 0 fades at the next update instead of never.
    manager.add({0, 0}, 0, "instant");
    manager.update(0.001f);
    EXPECT_EQ(manager.getCount(), 2u);

    manager.update(1.5f);
    EXPECT_EQ(manager.getCount(), 0u);
    manager.add({0, 0}, 0, "wreck");
    manager.clear();
    EXPECT_EQ(manager.getCount(), 0u);
}

TEST_F(Dissolvings, MissingFileKeepsTheDefaultCapAndAddsNothing)
{
    startEngine();
    cDissolvingManager manager;
    EXPECT_TRUE(logged("(EE) file 'game/dissolvings.xml' not found"));
    EXPECT_EQ(manager.getMaxCount(), 10u);
    manager.add({0, 0}, 0, "wreck");
    EXPECT_EQ(manager.getCount(), 0u);
}
