// Paging by drag and page dots, the scrolling list, flying bonus stars, the
// star-shop button and pack tiles, driven through the shell's pointer model
// with scripted input.
#include "system/fontFixture.h"

#include "system/app/cApp.h"
#include "system/render/gfxAnimation.h"
#include "system/widgets/cBonusButton.h"
#include "system/widgets/cBonusCheckBox.h"
#include "system/widgets/cBuyStarsButton.h"
#include "system/widgets/cPackButton.h"
#include "system/widgets/cPackCheckBox.h"
#include "system/widgets/cPageMarker.h"
#include "system/widgets/cSlideControls.h"
#include "system/widgets/cSlidePage.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiImage.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiSlider.h"
#include "system/widgets/guiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fonttest;
using shelltest::parseXML;
using shelltest::sLogCapture;

namespace {

// Drives paging, scrolling, bonus and pack widgets with scripted pointer input and checks the
// offsets, pictures and ids that result. A test writes a press, position or release into the
// shared services, lets input() carry it through the input service into the shell, then updates
// the widget directly or through a guiManager. That order matters: a widget updated before input()
// still works on the previous pointer state. TearDown shuts the shell down while the services
// exist, since the fixture's members are destroyed after it.
class Pages : public testing::Test {
protected:
    void TearDown() override { cApp::shutdown(); }

    // One frame of input: the shell's pointer model sees the new state.
    void input()
    {
        // The service reads the scripted device first, so the shell update below works on this
        // frame's state and not the last one's. A step of 0 passes no time, which leaves the
        // timing to the widget's own update.
        services.inputService->update();
        cApp::update(0);
    }
    void moveTo(int x, int y)
    {
        services.input->cursorX = x;
        services.input->cursorY = y;
    }
    // Advances the manager by a fixed 0.02 s and returns what it reports: the clicked widget's id,
    // or 0 when nothing was clicked. Fifty of these frames make one second.
    int frame(guiManager& manager)
    {
        input();
        return manager.update(0.02f);
    }
    int quadsOf(guiObject& widget)
    {
        gfxRenderer* renderer = gfxRenderer::getInstance();
        renderer->beginFrame();
        widget.draw();
        renderer->endFrame();
        return renderer->getQuadsDrawn();
    }

    cFontServices services;
};

// ---- Slide page

struct sDrag {
    int pages, current;
    std::vector<int> xs; // pointer x while held, from 400
    int pageAfter;       // once the release has played out
    float offsetAfterHeld;
};

// Each case drags a fresh page and checks it while held, where the offset follows the pointer, and
// after the release, when it has turned or come back. With the default width of 100, the 300, 250
// case turns to page 1 when the offset reaches -100, goes on to -50 from there, and the release
// slides it to page 2.
TEST_F(Pages, SlidePageTurnsOrSpringsBack)
{
    const struct Case {
        const char* name;
        sDrag drag;
    } cases[] = {
        {"15 left: below the threshold", {3, 0, {385}, 0, -15}},
        {"30 left with a next page", {3, 0, {370}, 1, -30}},
        {"25 left on the last page", {3, 2, {375}, 2, -25}},
        {"30 right on the first page", {3, 0, {430}, 0, 30}},
        {"30 right on the middle page", {3, 1, {430}, 0, 30}},
        {"30 left with one page", {1, 0, {370}, 0, -30}},
        {"150 left while held turns at once, then slides on", {3, 0, {300, 250}, 2, -50}},
        {"beyond the first page is held back", {3, 0, {600}, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cSlidePage page;
        page.m_pageCount = c.drag.pages;
        page.m_currentPage = c.drag.current;
        moveTo(400, 300);
        services.press(400, 300);
        input();
        EXPECT_FALSE(page.update(0.01f));
        for (int x : c.drag.xs) {
            moveTo(x, 300);
            input();
            page.update(0.01f);
        }
        // The offset is bounded by one page width: the pull from 400 to 600 is 200 long but leaves
        // 100.
        EXPECT_FLOAT_EQ(page.m_offset, c.drag.offsetAfterHeld);
        services.release();
        input();
        // Two seconds in small steps. At 100 per second the longest way left, a full width of 100,
        // takes one, so the motion has ended before the checks.
        for (int i = 0; i < 200; ++i)
            page.update(0.01f);
        EXPECT_EQ(page.m_currentPage, c.drag.pageAfter);
        EXPECT_FLOAT_EQ(page.m_offset, 0);
        EXPECT_EQ(page.m_direction, 0);
        EXPECT_FALSE(page.getTap(nullptr));
    }
}

// Uses coarse steps of 0.1 s so that each one moves the page by 10 and the single stages of both
// motions can be read off.
TEST_F(Pages, SlidePageSpringsAtItsSpeedAndSlidesToTheNextPage)
{
    cSlidePage page;
    page.m_pageCount = 2;
    services.press(400, 300);
    input();
    page.update(0.1f);
    moveTo(385, 300);
    input();
    page.update(0.1f);
    services.release();
    input();
    page.update(0.1f); // released: springs back 10 at 100 per second
    EXPECT_FLOAT_EQ(page.m_offset, -5);
    page.update(0.1f);
    EXPECT_FLOAT_EQ(page.m_offset, 0);

    services.press(400, 300);
    input();
    page.update(0.1f);
    moveTo(370, 300);
    input();
    page.update(0.1f);
    services.release();
    input();
    page.update(0.1f);
    // The drag of 30 passes the threshold, so the page heads for the next one, and the release
    // update itself already takes a step: -30 becomes -40.
    EXPECT_EQ(page.m_direction, 1);
    EXPECT_FLOAT_EQ(page.m_offset, -40);
    for (int i = 0; i < 5; ++i)
        page.update(0.1f);
    EXPECT_FLOAT_EQ(page.m_offset, -90);
    EXPECT_EQ(page.m_currentPage, 0);
    // This step brings the offset to -100, a full width; only then does the page number change,
    // and the offset restarts from 0.
    page.update(0.1f);
    EXPECT_EQ(page.m_currentPage, 1);
    EXPECT_FLOAT_EQ(page.m_offset, 0);
}

// A press and release without movement is a tap. It is reported by the update that sees the
// release, and a null pointer asks only whether there was one.
TEST_F(Pages, SlidePageTapAndRefusedWidth)
{
    cSlidePage page;
    page.m_pageCount = 2;
    services.press(123, 45);
    input();
    page.update(0.02f);
    EXPECT_FALSE(page.getTap(nullptr));
    services.release();
    input();
    page.update(0.02f);
    Vector2 at;
    EXPECT_TRUE(page.getTap(&at));
    EXPECT_EQ(at.x, 123);
    EXPECT_EQ(at.y, 45);
    page.update(0.02f);
    EXPECT_FALSE(page.getTap(nullptr)); // for that one update only

    sLogCapture log;
    // The setter logs an error and keeps the old width, so the test writes the field directly to
    // get a width of 0 past it.
    EXPECT_FALSE(page.setPageWidth(0));
    EXPECT_TRUE(log.has("(EE)"));
    EXPECT_EQ(page.m_pageWidth, 100);
    // A width forced to 0 never divides by it: one still page.
    page.m_pageWidth = 0;
    services.press(400, 300);
    input();
    page.update(0.02f);
    moveTo(200, 300);
    input();
    page.update(0.02f);
    services.release();
    input();
    for (int i = 0; i < 10; ++i)
        page.update(0.02f);
    EXPECT_EQ(page.m_currentPage, 0);
}

// ---- Page marker

struct cDots : gfxAnimation2 {
    using gfxAnimation2::gfxAnimation2;
    // One x and one frame number are recorded per dot, in drawing order, so entries with the same
    // index in both lists belong together.
    std::vector<float> xs;
    std::vector<int> frames;
    void drawAt(float x, float) override
    {
        xs.push_back(x);
        frames.push_back(getFrame());
    }
};

// The dots are centred as a group: 3 dots at a spacing of 20 span 40, so the first lies at 400 -
// 20 = 380. Frame 0 marks the current page and frame 1 the others; pages count from 0, so page 2
// is the last dot.
TEST_F(Pages, PageMarkerDotsFollowThePage)
{
    const std::string dot = "<marker texture='fonts/t.png' rect='0 0 10 10' frames='2'/>";
    auto xml = parseXML("<v><page_marker position_y='550' delta='20'>" + dot + "</page_marker></v>");
    cPageMarker marker(xml.get());
    // Centred on the screen whatever the page count.
    EXPECT_FLOAT_EQ(marker.m_center.x, 400);
    EXPECT_FLOAT_EQ(marker.m_center.y, 550);

    auto dotXml = parseXML(dot);
    auto* dots = new cDots(dotXml.get());
    marker.m_marker.reset(dots);
    marker.m_center = Vector2(400, 550);
    marker.m_pageCount = 3;
    marker.m_currentPage = 2;
    marker.draw();
    EXPECT_EQ(dots->xs, (std::vector<float>{380, 400, 420}));
    EXPECT_EQ(dots->frames, (std::vector<int>{1, 1, 0}));

    dots->xs.clear();
    marker.m_pageCount = 1;
    marker.draw();
    EXPECT_TRUE(dots->xs.empty());
}

// ---- Slide controls

std::string listLayout(int height, int itemHeight)
{
    return "<list extents='160 " + std::to_string(height) + "' item_height='" + std::to_string(itemHeight) +
           "' position='10 20'><slider><bg texture='fonts/t.png' rect='0 0 8 100'/>"
           "<button vertical='1' length='100' position='180 0'>"
           "<out texture='fonts/t.png' rect='0 0 8 8' position='180 0'/></button></slider>"
           "<selected_item texture='fonts/t.png' rect='0 0 160 40'/></list>";
}

guiButton* rowWidget(int id)
{
    auto xml = parseXML("<r><button><out texture='fonts/t.png' rect='0 0 160 40'/></button></r>");
    return new guiButton(id, xml.get());
}

// The slider runs to the number of rows that do not fit, counting whole ones: a height of 100
// holds two rows of 40, so five rows leave 5 - 2 = 3. In a height of 200 five rows fit exactly and
// the slider hides, while a sixth gives 1. An item height of 0 leaves it hidden too.
TEST_F(Pages, SlideControlsScrollRange)
{
    const struct Case {
        int rows, height, itemHeight;
        bool shown;
        float max;
    } cases[] = {
        {5, 100, 40, true, 3}, {2, 100, 40, false, 0}, {5, 200, 40, false, 0}, {6, 200, 40, true, 1},
        {0, 100, 40, false, 0}, {5, 100, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows in " + std::to_string(c.height));
        auto xml = parseXML(listLayout(c.height, c.itemHeight));
        cSlideControls list(1, xml.get());
        for (int i = 0; i < c.rows; ++i)
            list.addItem(rowWidget(i + 1), Vector2());
        EXPECT_EQ(list.getSlider()->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_FLOAT_EQ(list.getSlider()->getMax(), c.max);
        }
        EXPECT_GE(quadsOf(list), c.rows > 0 && c.itemHeight > 0 ? 1 : 0);
        EXPECT_NO_THROW(list.reload());
    }
}

// A drag scrolls in fractions of a row and the release settles on a whole one. The list eases from
// 2.4 towards 2, the nearest row, by 0.2 per update of 0.02 s.
TEST_F(Pages, SlideControlsDragEasesToTheNearestRow)
{
    auto xml = parseXML(listLayout(100, 40));
    cSlideControls list(1, xml.get());
    for (int i = 0; i < 5; ++i)
        list.addItem(rowWidget(i + 1), Vector2());
    moveTo(50, 100);
    input();
    list.update(0.02f);
    services.press(50, 100);
    input();
    list.update(0.02f);
    EXPECT_TRUE(list.isDragging());
    moveTo(50, 4); // 96 up: 2.4 rows
    input();
    list.update(0.02f);
    EXPECT_FLOAT_EQ(list.getScroll(), 2.4f);
    EXPECT_TRUE(cApp::isPointerConsumed(0));
    EXPECT_FLOAT_EQ(list.getSlider()->getValue(), 2.4f);
    services.release();
    input();
    list.update(0.02f); // eases at 10 rows per second from the release on
    EXPECT_FALSE(list.isDragging());
    EXPECT_FLOAT_EQ(list.getTarget(), 2);
    EXPECT_NEAR(list.getScroll(), 2.2f, 1e-5);
    list.update(0.02f);
    EXPECT_FLOAT_EQ(list.getScroll(), 2);
    EXPECT_EQ(list.m_clickedId, 0);

    // Dragged far beyond the end, the value stays in the slider's range.
    services.press(50, 90);
    input();
    list.update(0.02f);
    // From 90 to -900 is 990 up, nearly 25 rows of 40, against a maximum of 3.
    moveTo(50, -900);
    input();
    list.update(0.02f);
    EXPECT_FLOAT_EQ(list.getScroll(), 3);
    services.release();
    input();
    list.update(0.02f);
}

// With automatic placing off, rows keep the positions passed to addItem and are only shifted by
// the scroll. One row of scrolling is still the item height of 40, whatever the gap of 50 between
// these rows.
TEST_F(Pages, SlideControlsClickSelectsAndKeptPositionsScroll)
{
    auto xml = parseXML(listLayout(100, 40));
    cSlideControls list(1, xml.get());
    list.m_autoPlace = false;
    auto* a = rowWidget(7);
    auto* b = rowWidget(8);
    list.addItem(a, Vector2(0, 0));
    list.addItem(b, Vector2(0, 50));
    list.addItem(rowWidget(9), Vector2(0, 100));
    list.addItem(rowWidget(10), Vector2(0, 150));
    // Kept positions, moved up by one row of scrolling.
    list.getSlider()->setValue(1);
    input();
    list.update(0.02f);
    // A value set on the slider applies in full at one update; it does not ease at 10 rows per
    // second as a release does.
    EXPECT_FLOAT_EQ(list.getScroll(), 1);
    EXPECT_FLOAT_EQ(b->getOutSprite()->getPosition()->y, 10);

    // A tap on the row at kept y 50 (window at 10, 20; scrolled by 40).
    moveTo(50, 20 + 10 + 5);
    services.press(50, 35);
    input();
    list.update(0.02f);
    services.release();
    input();
    list.update(0.02f);
    // The click yields the widget's id, while the selection is the row's index: the widget with id
    // 8 was added second, so 1.
    EXPECT_EQ(list.m_clickedId, 8);
    EXPECT_EQ(list.getSelected(), 1);
    list.removeItemWidget(a);
    EXPECT_EQ(list.getItemCount(), 3u);
    // Clearing also resets what depended on the rows: the selection goes back to -1 and the
    // slider, with nothing to scroll, hides.
    list.clear();
    EXPECT_EQ(list.getSelected(), -1);
    EXPECT_FALSE(list.getSlider()->isVisible());
}

// ---- Bonus stars

const std::string kStar = R"(<star to_pos='100 50' delay='0' fly_time='1' to_scale='2'>
    <button state='0'>
      <out texture='fonts/t.png' rect='0 0 20 20' position='300 300'/>
      <out2 texture='fonts/t.png' rect='20 0 20 20' position='300 300'/>
    </button></star>)";

// Each update is a quarter of the one-second flight, so x moves by 25 of 100, y by 12.5 of 50, and
// the scale by 0.25 on its way from 1 to 2.
TEST_F(Pages, BonusStarWaitsFliesAndArrivesOnce)
{
    auto xml = parseXML("<d>" + kStar + "</d>");
    cBonusButton star(5, xml.get(), "star");
    int arrivals = 0;
    star.setArrivalHook([&] { ++arrivals; });
    // Not placed by its owner: the flight starts at (0, 0).
    star.update(0.25f); // a delay of 0 still holds it for one update
    EXPECT_EQ(star.getFlyPosition().x, 0);
    const struct Step {
        float x, y, scale;
    } steps[] = {{25, 12.5f, 1.25f}, {50, 25, 1.5f}, {75, 37.5f, 1.75f}, {100, 50, 2}};
    for (const Step& s : steps) {
        star.update(0.25f);
        EXPECT_FLOAT_EQ(star.getFlyPosition().x, s.x);
        EXPECT_FLOAT_EQ(star.getFlyPosition().y, s.y);
        EXPECT_FLOAT_EQ(star.getScale(), s.scale);
        EXPECT_FLOAT_EQ(star.getOutSprite()->getPosition()->x, s.x);
        EXPECT_TRUE(star.isVisible());
    }
    // After the fourth step the star is on its target but still visible; the hiding and the hook
    // come with the update after it.
    star.update(0.25f);
    EXPECT_FALSE(star.isVisible());
    EXPECT_EQ(arrivals, 1);
    star.update(0.25f); // hidden: nothing more
    EXPECT_EQ(arrivals, 1);
    star.setVisible(true); // spent: hides again at once
    star.update(0.25f);
    EXPECT_FALSE(star.isVisible());
    EXPECT_EQ(arrivals, 2);

    // No flight time: gone right after the delay, without flying.
    auto quick = parseXML("<s delay='0.1' fly_time='0'/>");
    cBonusButton still(6, quick.get());
    // 0.25 already exceeds the delay of 0.1, yet the star stays for this update; the next one
    // hides it.
    still.update(0.25f);
    EXPECT_TRUE(still.isVisible());
    still.update(0.25f);
    EXPECT_FALSE(still.isVisible());
    EXPECT_EQ(still.getFlyPosition().x, 0);
}

TEST_F(Pages, BonusCheckBoxClickSendsOneStar)
{
    auto xml = parseXML("<d>" + kStar + "</d>");
    guiManager manager;
    auto* box = new cBonusCheckBox(5, xml.get(), "star");
    manager.add(box);
    gfxSprite* first = box->getOutSprite();
    const Vector2 start(300, 300);
    box->setPosition(&start);
    int arrivals = 0;
    box->setArrivalHook([&] { ++arrivals; });

    services.press(305, 305);
    EXPECT_EQ(frame(manager), 0);
    services.release();
    EXPECT_EQ(frame(manager), 5);
    EXPECT_TRUE(box->getState());
    EXPECT_NE(box->getOutSprite(), first);
    // Sixty frames of 0.02 s are 1.2 s, enough for the flight of one second and the update that
    // hides the star.
    for (int i = 0; i < 60; ++i)
        frame(manager);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(arrivals, 1);
    EXPECT_FLOAT_EQ(box->getFlyPosition().x, 100);

    box->setState(false);
    EXPECT_EQ(box->getOutSprite(), first);
}

// The button starts in state 1. A click reports the id but leaves state and picture alone, unlike
// the bonus check box above; setState is what swaps the picture here.
TEST_F(Pages, BuyStarsButtonReportsClicksButKeepsItsLook)
{
    auto xml = parseXML(R"(<d><b><button state='1'>
        <out texture='fonts/t.png' rect='0 0 20 20' position='100 100'/>
        <out2 texture='fonts/t.png' rect='20 0 20 20' position='100 100'/></button></b></d>)");
    guiManager manager;
    auto* button = new cBuyStarsButton(3, xml.get(), "b");
    manager.add(button);
    gfxSprite* shown = button->getOutSprite();
    services.press(105, 105);
    frame(manager);
    services.release();
    EXPECT_EQ(frame(manager), 3);
    EXPECT_TRUE(button->getState());
    EXPECT_EQ(button->getOutSprite(), shown);
    button->setState(false);
    EXPECT_NE(button->getOutSprite(), shown);
}

// ---- Pack tiles

const std::string kPack = R"(<pack>
    <button state='0'>
      <out texture='fonts/t.png' rect='0 0 40 40' position='100 100'/>
      <pressed texture='fonts/t.png' rect='40 0 40 40' position='100 100'/>
      <back texture='fonts/t.png' rect='0 40 40 20' position='100 150'/>
      <out2 texture='fonts/t.png' rect='80 0 40 40' position='100 100'/>
    </button>
    <caption font='fonts/t.fnt' texture='fonts/t.png' localized='0' string='A' position='0 0'>
      <one font='fonts/t.fnt' texture='fonts/t.png' localized='0' string='B'/>
      <two font='fonts/t.fnt' texture='fonts/t.png' localized='0' string='C'/>
    </caption>
    <icon_plus texture='fonts/t.png' rect='0 0 10 10' position='130 100'/>
    <icon_lock texture='fonts/t.png' rect='0 0 10 10' position='100 130'/>
    <progress texture='fonts/t.png' rect='0 0 30 30' position='120 160'/>
  </pack>)";

TEST_F(Pages, PackButtonPicturesByState)
{
    auto xml = parseXML("<d>" + kPack + "</d>");
    cPackButton pack(4, xml.get(), "pack");
    ASSERT_EQ(pack.getCaptionCount(), 3u);
    ASSERT_NE(pack.getProgressBar(), nullptr);
    pack.setCaptionText(L"Z", 3); // out of range: nothing
    pack.setCaptionText(L"Z", -1);
    EXPECT_EQ(pack.getCaption(2)->getText(), L"C");
    // Face and three one-letter captions, then each optional picture.
    const struct Case {
        bool back, plus, lock;
        int quads;
    } cases[] = {
        {false, false, false, 4}, {true, false, false, 5}, {false, true, false, 5},
        {false, false, true, 5},  {true, true, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quads);
        pack.setBackVisible(c.back);
        pack.setPlusVisible(c.plus);
        pack.setLockVisible(c.lock);
        // Half progress adds nothing to the counts: the first case stays at 4 with the bar set.
        pack.setProgress(0.5f);
        EXPECT_EQ(quadsOf(pack), c.quads);
        EXPECT_FLOAT_EQ(pack.getProgress(), 0.5f);
    }
    // Without an out face nothing draws and nothing is hit.
    auto empty = parseXML("<d><pack/></d>");
    cPackButton bare(5, empty.get(), "pack");
    const Vector2 p(110, 110);
    EXPECT_FALSE(bare.isInside(&p));
    EXPECT_EQ(quadsOf(bare), 0);
    EXPECT_NO_THROW(pack.reload());
}

// The pressed flag and the face shown are separate. Releasing outside brings back the out face and
// reports no click, while the flag stays set; a full press and release on the tile then reports 4
// and clears it.
TEST_F(Pages, PackButtonPressMoveAwayRelease)
{
    auto xml = parseXML("<d>" + kPack + "</d>");
    guiManager manager;
    auto* pack = new cPackButton(4, xml.get(), "pack");
    manager.add(pack);
    services.press(110, 110);
    frame(manager);
    EXPECT_EQ(pack->getCurrentFace(), pack->getPressedFace());
    moveTo(400, 400);
    frame(manager);
    services.release();
    EXPECT_EQ(frame(manager), 0);
    EXPECT_TRUE(pack->isPressed()); // until the next event while hovered
    EXPECT_EQ(pack->getCurrentFace(), pack->getOutFace());
    services.press(110, 110);
    frame(manager);
    services.release();
    EXPECT_EQ(frame(manager), 4);
    EXPECT_FALSE(pack->isPressed());

    // Disabled without a disabled picture: keeps its out face.
    pack->setEnabled(false);
    pack->updateSprite();
    EXPECT_EQ(pack->getCurrentFace(), pack->getOutFace());
}

// The lock freezes the picture, not the state: the click is reported and the state turns on, but
// the out face remains the first one.
TEST_F(Pages, PackCheckBoxKeepsItsPicturesWhileLocked)
{
    auto xml = parseXML("<d>" + kPack + "</d>");
    guiManager manager;
    auto* box = new cPackCheckBox(4, xml.get(), "pack");
    manager.add(box);
    gfxSprite* off = box->getOutFace();
    box->setLockVisible(true);
    services.press(110, 110);
    frame(manager);
    services.release();
    EXPECT_EQ(frame(manager), 4);
    EXPECT_TRUE(box->getState());
    EXPECT_EQ(box->getOutFace(), off);
    box->setLockVisible(false);
    // The state is already on; calling setState again after the unlock makes the box choose its
    // picture anew.
    box->setState(true);
    EXPECT_NE(box->getOutFace(), off);
    box->setState(false);
    EXPECT_EQ(box->getOutFace(), off);
}

} // namespace
