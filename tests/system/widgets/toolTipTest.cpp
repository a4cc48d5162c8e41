// Hints in bubbles: the queue, the shown flags in the profile, what closes a
// hint and when, the bubble's placement, and the input they hold back; run
// through the shell on the recording device.
#include "system/shellFixture.h"

#include "game/state/cGameState.h"
#include "system/app/cApp.h"
#include "system/render/gfxRenderer.h"
#include "system/render/screenFade.h"
#include "system/widgets/cToolTip.h"
#include "system/widgets/cToolTipBack.h"

#include "cProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace shelltest;

namespace {

// Runs hints through whole shell frames and checks what opens, closes and places their bubble. A
// test queues a request with showTipAt, the next frame() brings it up, and a key, tap, cancel or
// screen change takes it down; closing by key or tap also stores a shown flag in the profile,
// which blocks later requests. Placement is checked apart from the queue, by anchoring a bubble
// directly. This counter tells whether the screen behind was updated, and SetUp zeroes it because
// it outlives a single test.
int s_updates = 0;

// Loading ends at the first step and update does nothing but count, so a changed count means the
// shell let the screen run.
class cQuietScreen : public iAppScreen {
public:
    void prepare() override {}
    bool loadStep() override { return true; }
    void unload() override {}
    int update(float) override
    {
        ++s_updates;
        return 0;
    }
    void draw() override {}
};

std::unique_ptr<iAppScreen> quietScreen(int)
{
    return std::make_unique<cQuietScreen>();
}

// Pieces 20, 40 and 20 wide, arrows 40 in from the bubble's end.
const char* const kTooltipXml = R"(<tooltip required_timeout="2">
  <background>
    <background_up arrow_delta="40"><left rect="0 0 20 10"/><middle rect="0 0 40 10"/><right rect="0 0 20 10"/>
      <arrow rect="0 0 10 10"/><text position="0 30" size="240 36"/></background_up>
    <background_dn arrow_delta="40"><left rect="0 0 20 10"/><middle rect="0 0 40 10"/><right rect="0 0 20 10"/>
      <arrow rect="0 0 10 10"/><text position="0 -70" size="240 36"/></background_dn>
    <background_el arrow_delta="0"><left rect="0 0 20 10"/><middle rect="0 0 50 10"/><right rect="0 0 20 10"/>
      <arrow rect="0 0 10 10"/><text position="30 0" size="240 44"/></background_el>
    <background_ri arrow_delta="0"><left rect="0 0 20 10"/><middle rect="0 0 50 10"/><right rect="0 0 20 10"/>
      <arrow rect="0 0 10 10"/><text position="-30 0" size="240 44"/></background_ri>
  </background>
  <tips>
    <tip text="A" width="250" position="400 520" delta="0 0"/>
    <tip text="B" width="100" position="600 450" delta="0 0"/>
    <tip text="C" width="100" position="100 100" delta="0 0"/>
  </tips>
</tooltip>)";

class ToolTips : public testing::Test {
protected:
    void SetUp() override
    {
        s_updates = 0;
        // Profile values are static and would carry shown flags from one test into the next, so
        // they are cleared both before and after a test.
        Engine::cProfile::clearValues<int32_t>();
        Engine::cProfile::clearValues<bool>();
        // The layout and the screen factory have to be in place before init, and the hints are
        // fetched only after the start-up frames.
        services.addFile("common/tooltip.xml", kTooltipXml);
        resetScreenFade();
        cApp::setScreenFactory(&quietScreen);
        cApp::init();
        for (int i = 0; i < 20 && cApp::getState() != cApp::STATE_RUNNING; ++i)
            frame();
        tips = g_toolTip;
    }
    void TearDown() override
    {
        cApp::shutdown();
        cApp::setScreenFactory(nullptr);
        Engine::cProfile::clearValues<int32_t>();
        Engine::cProfile::clearValues<bool>();
    }
    // One shell frame. Clock and input are set before the shell runs, and rendering comes before
    // the update, so what an update brings up is drawn one frame later.
    void frame(float dt = 0.1f)
    {
        services.time.delta = dt;
        services.time.total += dt;
        services.inputService->update();
        cApp::render();
        cApp::update(dt);
    }
    // Frames of 0.1 s for that many seconds.
    void run(float seconds)
    {
        for (int i = 0; i < int(std::lround(seconds * 10)); ++i)
            frame();
    }
    void typeKey() { services.inputService->pushVirtualKey(65); }
    void showFirst()
    {
        tips->showTipAt(0, {400, 520}, true);
        frame(); // the request comes up
        ASSERT_TRUE(tips->isShowing());
    }
    bool profileShown(int index)
    {
        char key[32];
        std::snprintf(key, sizeof key, "is_tip_%d_shown", index);
        return cGameState::getInstance()->getInt(key, 0) != 0;
    }

    cShellServices services;
    cToolTip* tips = nullptr;
};

// Played against the layout's required time of 2 seconds: the first key comes at 1.0 s and the
// hint is still up at 1.5 s; the second comes at about 2.1 s and closes it. The profile is marked
// at the close, not when the hint appears.
TEST_F(ToolTips, AKeyClosesAHintOnlyAfterTheRequiredTime)
{
    ASSERT_NE(tips, nullptr);
    ASSERT_EQ(tips->getTipCount(), 3u);
    showFirst();
    run(1.0f);
    typeKey();
    run(0.5f);
    EXPECT_TRUE(tips->isShowing()) << "a key after one second leaves the hint up";
    EXPECT_FALSE(profileShown(0));
    run(0.6f);
    typeKey();
    frame();
    EXPECT_FALSE(tips->isShowing());
    EXPECT_TRUE(tips->isTipShown(0));
    EXPECT_TRUE(profileShown(0));
}

// A tap acts on its release and need not wait for the two seconds. A press made before the hint
// came up counts too, so letting go of the opening tap closes the hint.
TEST_F(ToolTips, ATapClosesAtOnceAndTheOpeningTapOnItsRelease)
{
    struct sCase {
        const char* what;
        bool heldWhenShown;
    } cases[] = {{"a tap in the first second", false}, {"the tap that opened the hint", true}};
    // Closing flags a hint as shown and a shown one is refused, so each case needs an index of its
    // own.
    int index = 0;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.heldWhenShown) {
            services.press(300, 300);
            frame();
        }
        tips->showTipAt(index, {400, 520}, true);
        frame();
        ASSERT_TRUE(tips->isShowing());
        if (!c.heldWhenShown) {
            frame();
            services.press(300, 300);
            frame();
            EXPECT_TRUE(tips->isShowing()) << "the press only arms";
        }
        frame();
        EXPECT_TRUE(tips->isShowing());
        services.release();
        frame();
        EXPECT_FALSE(tips->isShowing());
        EXPECT_TRUE(profileShown(index));
        ++index;
    }
}

// A refused request does not enter the queue, so the queue size tells at once, without a frame.
// Shown hints and indexes outside 0 to 2 are refused; after the profile reset the same request is
// accepted.
TEST_F(ToolTips, AShownHintIsRefusedUntilTheProfileForgetsIt)
{
    showFirst();
    services.press(10, 10);
    frame();
    services.release();
    frame();
    ASSERT_TRUE(tips->isTipShown(0));

    tips->showTipAt(0, {400, 520}, true);
    EXPECT_EQ(tips->getQueueSize(), 0u);
    for (int bad : {-1, 3, 1000})
        tips->showTipAt(bad, {0, 0}, false);
    EXPECT_EQ(tips->getQueueSize(), 0u);

    cGameState::getInstance()->resetProfile(false);
    EXPECT_FALSE(tips->isTipShown(0));
    tips->showTipAt(0, {400, 520}, true);
    EXPECT_EQ(tips->getQueueSize(), 1u);
}

// Indexes wrap by the three hints: 4 and 3001 both leave 1, the flagged one, and 3 leaves 0.
// Negative ones give false outright; wrapped the same way, -2 would land on the flagged 1.
TEST_F(ToolTips, ShownFlagsWrapForLargeIndexesAndRefuseNegativeOnes)
{
    cGameState::getInstance()->setInt("is_tip_1_shown", 1);
    tips->reloadShownFlags();
    const struct {
        int index;
        bool shown;
    } cases[] = {{1, true}, {4, true}, {3001, true}, {0, false}, {3, false}, {-2, false}, {-1, false}, {INT32_MIN, false}};
    for (const auto& c : cases)
        EXPECT_EQ(tips->isTipShown(c.index), c.shown) << c.index;
}

// With an empty queue a cancel has no effect, even for the hint on screen. Once a request for hint
// 0 is queued, cancelling removes it and the next frame closes the bubble; the frame after that
// brings up hint 1.
TEST_F(ToolTips, CancellingTakesOneQueuedRequestAndClosesTheBubbleShowingIt)
{
    showFirst();
    tips->cancelTip(0); // nothing queued for it: the bubble stays
    frame();
    EXPECT_TRUE(tips->isShowing());

    tips->showTipAt(0, {400, 520}, true);
    tips->showTipAt(1, {600, 450}, true);
    tips->cancelTip(0);
    EXPECT_EQ(tips->getQueueSize(), 1u);
    frame();
    EXPECT_FALSE(tips->isShowing());
    frame();
    EXPECT_TRUE(tips->isShowing());
    EXPECT_EQ(tips->getBubble()->getTipIndex(), 1);
}

// A blocking hint stops screen updates from the frame in which it comes up. A screen change then
// drops bubble and queue without marking hint 2 as shown, and the next frame updates the screen
// again.
TEST_F(ToolTips, ABlockingHintHoldsTheScreenBackAndAScreenChangeDropsEverything)
{
    frame();
    const int before = s_updates;
    tips->showTipAt(2, {100, 100}, true);
    frame();
    frame();
    EXPECT_EQ(s_updates, before) << "no screen update under a blocking hint";

    tips->showTipAt(1, {600, 450}, false);
    gfxRenderer::s_screenChanged = true;
    tips->draw();
    gfxRenderer::s_screenChanged = false;
    EXPECT_FALSE(tips->isShowing());
    EXPECT_EQ(tips->getQueueSize(), 0u);
    EXPECT_FALSE(tips->isTipShown(2));
    frame();
    EXPECT_EQ(s_updates, before + 1);

    tips->showTipAt(1, {600, 450}, false);
    frame();
    ASSERT_TRUE(tips->isShowing());
    frame();
    EXPECT_EQ(s_updates, before + 3) << "a hint that does not block lets the screen run";
}

// The part of the 800x600 screen that holds the point picks the flags. A bubble above or below
// starts so that its arrow meets the point: in the right half the arrow lies 280 - 40 = 240 from
// the left end, and 600 - 240 gives the origin 360. In the left half the 40 counts from the left,
// so 100 - 40 = 60. The fraction of 600.7 is cut off.
TEST_F(ToolTips, TheBubbleSitsByItsPointsQuarter)
{
    cToolTipBack* bubble = tips->getBubble();
    ASSERT_NE(bubble, nullptr);
    struct sCase {
        const char* what;
        Vector2 point;
        float width;
        bool side;
        int flags, middles;
        float bubbleWidth, originX, arrowX;
    } cases[] = {
        // 250 / 40 rounds up to 7 pieces, 280 wide; the arrow sits over the point.
        {"lower right", {600.7f, 450.2f}, 250, false, cToolTipBack::kDown | cToolTipBack::kRightHalf, 7, 280, 360, 600},
        {"upper left", {100, 100}, 80, false, cToolTipBack::kUp | cToolTipBack::kLeftHalf, 2, 80, 60, 100},
        {"beside, right half", {700, 300}, 120, true, cToolTipBack::kRightHalf, 3, 150, 700, 700},
        {"beside, left half", {50, 500}, 100, true, cToolTipBack::kLeftHalf, 2, 100, 50, 50},
        {"a width of nothing", {100, 500}, 0, false, cToolTipBack::kDown | cToolTipBack::kLeftHalf, 0, 0, 60, 100},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.side)
            bubble->setSideAnchor(c.point, c.width);
        else
            bubble->setAnchor(c.point, c.width);
        EXPECT_EQ(bubble->getFlags(), c.flags);
        EXPECT_EQ(bubble->getMiddleCount(), c.middles);
        EXPECT_FLOAT_EQ(bubble->getBubbleWidth(), c.bubbleWidth);
        EXPECT_FLOAT_EQ(bubble->getBubbleOrigin().x, c.originX);
        const float arrow = (c.flags & cToolTipBack::kRightHalf) ? c.bubbleWidth - bubble->getArrowOffset()
                                                                 : bubble->getArrowOffset();
        if (!c.side) {
            EXPECT_FLOAT_EQ(bubble->getBubbleOrigin().x + arrow, c.arrowX);
        }
    }
    // 1e30 does not fit in an int, so the count has to be capped and cannot come from a plain
    // conversion.
    bubble->setWidth(1e30f); // a layout mistake draws a bounded number of pieces
    EXPECT_LE(bubble->getMiddleCount(), 256);
}

// The shipped bubble's geometry: pieces 16 wide and 72 tall hanging from
// their hotspots, the text box 240 wide. Wherever the spot is, near any edge
// or corner, the whole bubble stays on the 800x600 screen and its arrow still
// points at the spot.
TEST_F(ToolTips, ABubbleNearAnyEdgeStaysWhollyOnScreenAndPointsAtItsSpot)
{
    const auto xml = parseXML(R"(<background>
  <background_up arrow_delta="40"><left rect="0 0 16 72" hotspot="16 -14"/><middle rect="0 0 16 72" hotspot="0 -14"/>
    <right rect="0 0 16 72" hotspot="0 -14"/><arrow rect="0 0 24 16" hotspot="12 0"/>
    <text position="0 30" size="240 36" multiline="1"/></background_up>
  <background_dn arrow_delta="40"><left rect="0 0 16 72" hotspot="16 86"/><middle rect="0 0 16 72" hotspot="0 86"/>
    <right rect="0 0 16 72" hotspot="0 86"/><arrow rect="0 0 24 16" hotspot="12 16"/>
    <text position="0 -70" size="240 36" multiline="1"/></background_dn>
  <background_el arrow_delta="0"><left rect="0 0 16 72" hotspot="-14 14"/><middle rect="0 0 16 72" hotspot="-30 14"/>
    <right rect="0 0 16 72" hotspot="-30 14"/><arrow rect="0 0 24 16" hotspot="12 16"/>
    <text position="30 0" size="240 44" multiline="1"/></background_el>
  <background_ri arrow_delta="0"><left rect="0 0 16 72" hotspot="46 14"/><middle rect="0 0 16 72" hotspot="30 14"/>
    <right rect="0 0 16 72" hotspot="30 14"/><arrow rect="0 0 24 16" hotspot="12 16"/>
    <text position="-30 0" size="240 44" multiline="1"/></background_ri>
</background>)");
    cToolTipBack bubble(7, xml.get());
    struct sCase {
        const char* what;
        Vector2 point;
        bool side;
    } const cases[] = {
        {"the speed-up button, top right", {766, 34}, false},
        {"the right edge", {799, 300}, false},
        {"the left edge, low", {1, 590}, false},
        {"the top left corner", {0, 0}, false},
        {"the bottom right corner", {799, 599}, false},
        {"the middle, just left of centre", {399, 299}, false},
        {"beside, at the top right", {790, 2}, true},
        {"beside, at the bottom left", {10, 598}, true},
        {"beside, at the right edge", {799, 300}, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.side)
            bubble.setSideAnchor(c.point, 240);
        else
            bubble.setAnchor(c.point, 240);
        const cToolTipBack::sBounds b = bubble.getBounds();
        EXPECT_GE(b.left, 0);
        EXPECT_GE(b.top, 0);
        EXPECT_LE(b.right, 800);
        EXPECT_LE(b.bottom, 600);
        // 240 is exactly 15 middle pieces of 16; near an edge the bubble has to move, not shrink.
        EXPECT_GE(b.right - b.left, 240) << "the bubble keeps its width";
        // For a point at x 799 and a right bound of at most 800, the arrow can reach 784 at most.
        // The width of at least 240 checked above keeps the clamp's lower limit below its upper
        // one, which std::clamp needs.
        const Vector2 arrow = bubble.getArrowPoint();
        // Above or below the spot the arrow stays on the bubble's straight
        // edge, between its round ends; beside it, it is at the spot.
        EXPECT_FLOAT_EQ(arrow.x, c.side ? c.point.x : std::clamp(c.point.x, b.left + 16, b.right - 16));
        EXPECT_FLOAT_EQ(arrow.y, c.point.y);
    }
}

} // namespace
