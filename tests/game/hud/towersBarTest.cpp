// The towers bar on the recording device, driven through the shell's pointer
// model: tips on a press, drags when the held pointer moves away, the slide
// out of view and back, unaffordable slots, and the collection mode.
#include "system/fontFixture.h"

#include "game/hud/cTowerSlot.h"
#include "game/hud/cTowersBar.h"
#include "game/state/cGameState.h"
#include "game/towers/cTowersHierarchy.h"
#include "system/app/cApp.h"
#include "system/render/gfxRenderer.h"
#include "system/widgets/cToolTipBack.h"
#include "system/widgets/guiButton.h"

#include "cProfile.h"
#include "cXML.h"

#include <gtest/gtest.h>

namespace {

using fonttest::cFontServices;

// The bar slides at 300 pixels a second, so a frame of this length moves it 6 pixels and the full
// 90 take 15 frames.
constexpr float kStep = 0.02f;

// Slots 40x40 centred at x = 100, 200, 300, 400 and y = 500 (top-left anchor
// for easy pointer arithmetic).
std::string slot(int x)
{
    const std::string at = "position='" + std::to_string(x) + " 500' hotspot='20 20'";
    return "<button><out texture='fonts/t.png' rect='0 0 40 40' " + at + "/><disabled texture='fonts/t.png' "
           "rect='40 0 40 40' " + at + "/></button><price font='fonts/t.fnt' texture='fonts/t.png' localized='0'/>";
}

// The first number of each price list is the cost of building the tower, and it is the one the
// bar's slots show: 100, 120, 80 and 90.
const char kTree[] = R"(<root><towers>
    <a tower_name="gun" price="100 50 60"/><b tower_name="cannon" price="120 60 70"/>
    <c tower_name="frost" price="80 40 40"/><d tower_name="flak" price="90 40 40"/>
  </towers></root>)";

class TowersBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The layout must be registered before the bar is made, because its constructor takes no
        // arguments and looks the file up itself. Two values steer the tests below: hide_delta is
        // how far the bar slides, and hide_length how far a held pointer may move before a drag
        // starts.
        services.addFile("game/towers_bar.xml",
                         "<bar hide_delta='90'><btndone><button><out texture='fonts/t.png' rect='0 0 80 30' "
                         "position='700 20'/></button></btndone><tips><t0 text='gun tip'/><t1 text='cannon tip'/>"
                         "</tips><tip delta='0 -4' width='200' hide_length='5'><text font='fonts/t.fnt' "
                         "texture='fonts/t.png' localized='0'/></tip><slots><s0>" +
                             slot(100) + "</s0><s1>" + slot(200) + "</s1><s2>" + slot(300) + "</s2><s3>" + slot(400) +
                             "</s3></slots></bar>");
        m_state = std::make_unique<cGameState>();
        m_treeDocument = shelltest::parseXML(kTree);
        m_tree = std::make_unique<cTowersHierarchy>(m_treeDocument.get());
        // The bar finds the tree through this global, so it has to be set before the bar is
        // constructed.
        g_towersHierarchy = m_tree.get();
        // Exactly the price of the first slot, and 20 short of the second.
        m_state->setMoney(100);
        m_bar = std::make_unique<cTowersBar>();
    }
    void TearDown() override
    {
        // The bar goes first, while the tree and the state it uses still exist; the global is
        // cleared before the tree it points to is freed.
        m_bar.reset();
        g_towersHierarchy = nullptr;
        m_tree.reset();
        m_state.reset();
        cGameState::deleteProfile();
        Engine::cProfile::clearProperties();
        cApp::shutdown();
    }
    // One frame: input, the bar drawn (slots check the money there), updated.
    int frame(bool* hero = nullptr)
    {
        // Drawing comes before the update, so money set just before a frame already decides
        // whether a slot reacts in that frame. The result is the kind whose drag starts, or -1.
        services.inputService->update();
        gfxRenderer::getInstance()->beginFrame();
        m_bar->draw();
        gfxRenderer::getInstance()->endFrame();
        return m_bar->update(kStep, hero);
    }
    void moveTo(int x, int y)
    {
        // Only the cursor moves; a button that is held stays held, and the bar sees the new place
        // at the next frame's input update.
        services.input->cursorX = x;
        services.input->cursorY = y;
    }

    cFontServices services;
    std::unique_ptr<cGameState> m_state;
    std::unique_ptr<Engine::cXML> m_treeDocument;
    std::unique_ptr<cTowersHierarchy> m_tree;
    std::unique_ptr<cTowersBar> m_bar;
};

TEST_F(TowersBarTest, SlotsArePricedFromTheRootsOfTheTree)
{
    const int prices[] = {100, 120, 80, 90};
    for (int kind = 0; kind < 4; ++kind) {
        ASSERT_NE(m_bar->getSlot(kind), nullptr);
        EXPECT_EQ(m_bar->getSlot(kind)->getPrice(), prices[kind]);
        // Kinds count from 0 but button ids from 1, which keeps 0 free for "no click".
        EXPECT_EQ(m_bar->getSlot(kind)->getId(), kind + 1);
    }
    EXPECT_FLOAT_EQ(m_bar->getHideDelta(), 90.0f);
    Vector2 anchor;
    m_bar->getSlotTipAnchor(1, anchor);
    // The slot's position 200 plus half its width of 40 gives x 220.
    EXPECT_EQ(anchor, Vector2(220, 500));
}

TEST_F(TowersBarTest, APressAndReleaseShowsTheTipAndStartsNothing)
{
    frame();
    services.press(100, 500);
    EXPECT_EQ(frame(), -1);
    EXPECT_TRUE(m_bar->isTipOpen());
    EXPECT_EQ(m_bar->getTipKind(), 0);
    EXPECT_EQ(m_bar->getTipText(), L"gun tip");
    EXPECT_TRUE(m_bar->getTip()->isVisible());
    EXPECT_FALSE(m_bar->isIdle());
    services.release();
    EXPECT_EQ(frame(), -1);
    EXPECT_FALSE(m_bar->isTipOpen());
    // The release passes the slide through "showing" without moving the bar.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame(), -1);
    EXPECT_EQ(m_bar->getSlideState(), cTowersBar::SLIDE_SHOWN);
    EXPECT_FLOAT_EQ(m_bar->getSlideOffset(), 0.0f);
    EXPECT_TRUE(m_bar->isIdle());
}

TEST_F(TowersBarTest, MovingTheHeldPointerAwayStartsADragAndTheBarSlidesOutAndBack)
{
    frame();
    services.press(200, 500);
    // The cannon costs 120 and the fixture gives 100, so without this the press would find a
    // disabled slot.
    m_state->setMoney(120);
    EXPECT_EQ(frame(), -1);
    moveTo(204, 500); // within hide_length
    EXPECT_EQ(frame(), -1);
    // 6 pixels from the press, past the hide_length of 5; the step before was 4 and kept the tip
    // open.
    moveTo(206, 500);
    // Starts as true so that the check below proves the bar wrote false.
    bool hero = true;
    EXPECT_EQ(frame(&hero), 1) << "the cannon's drag starts in the frame the distance is exceeded";
    EXPECT_FALSE(hero);
    EXPECT_FALSE(m_bar->isTipOpen());
    EXPECT_EQ(m_bar->getSlideState(), cTowersBar::SLIDE_HIDING);

    // The frame that started the drag only changed the state; the first movement of 6 pixels comes
    // with this one.
    frame();
    EXPECT_NEAR(m_bar->getSlideOffset(), 300.0f * kStep, 1e-4f);
    // 14 more frames complete the slide and the rest show that it stops at 90. Each must return
    // -1, since a drag is reported once.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(frame(), -1);
    EXPECT_EQ(m_bar->getSlideState(), cTowersBar::SLIDE_HIDDEN);
    EXPECT_FLOAT_EQ(m_bar->getSlideOffset(), 90.0f);
    EXPECT_EQ(m_bar->getSlot(1)->getOrigin(), Vector2(0, -90));

    // The bar stayed hidden while the pointer was held; letting go is what brings it back.
    services.release();
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(m_bar->getSlideState(), cTowersBar::SLIDE_SHOWN);
    EXPECT_FLOAT_EQ(m_bar->getSlideOffset(), 0.0f);
}

TEST_F(TowersBarTest, OnlyAffordableSlotsReact)
{
    struct Case {
        int money;
        bool opens;
    };
    for (const Case& c : {Case{119, false}, Case{120, true}}) {
        m_state->setMoney(c.money);
        frame();
        services.press(200, 500);
        frame();
        EXPECT_EQ(m_bar->isTipOpen(), c.opens) << c.money;
        services.release();
        // Gives the slide time to return to its shown state before the next case presses.
        for (int i = 0; i < 3; ++i)
            frame();
    }
}

TEST_F(TowersBarTest, TheCollectionModeHidesTheSlotsAndTheDoneButtonEndsIt)
{
    int deleted = 0;
    m_bar->deleteSavedGame = [&deleted] { ++deleted; };
    m_bar->setCollectionMode(true);
    EXPECT_TRUE(m_state->m_heroCollection);
    EXPECT_TRUE(m_bar->getDoneButton()->isVisible());
    frame();
    // With 100 in hand this same press opens the gun's tip in normal mode, so a closed tip here is
    // due to the collection mode alone.
    services.press(100, 500);
    frame();
    EXPECT_FALSE(m_bar->isTipOpen()) << "no tips from tower slots while collecting";
    services.release();
    frame();

    // Inside the done button, which covers x 700 to 780 and y 20 to 50. It fires on the release,
    // and its click is not reported as a drag.
    services.press(710, 30);
    frame();
    services.release();
    EXPECT_EQ(frame(), -1);
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(m_bar->getDoneButton()->isVisible());
    EXPECT_FALSE(m_state->m_heroCollection);
}

} // namespace
