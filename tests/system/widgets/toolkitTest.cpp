// Buttons, check boxes and progress bars, images, nine-part frames, sliders
// and lists, dialogs and the message box, driven through the shell's
// pointer model with scripted input.
#include "system/fontFixture.h"

#include "system/app/cApp.h"
#include "system/render/gfxSprite.h"
#include "system/widgets/cAnimatedProgress.h"
#include "system/widgets/cAppDialog.h"
#include "system/widgets/cDialog.h"
#include "system/widgets/cMessageBox.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiCheckBox.h"
#include "system/widgets/guiImage.h"
#include "system/widgets/guiList.h"
#include "system/widgets/guiListItem.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiProgressButton.h"
#include "system/widgets/guiSlider.h"
#include "system/widgets/guiText.h"
#include "system/widgets/guiTiledImage.h"

#include "cStringManager.h"
#include "platformHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fonttest;
using shelltest::parseXML;
using shelltest::sLogCapture;

namespace {

// A button 40x20 at (100, 100): out, pressed and disabled pictures on the
// test font's texture.
const std::string kButton = R"(
  <button>
    <out texture='fonts/t.png' rect='0 0 40 20' position='100 100'/>
    <pressed texture='fonts/t.png' rect='0 20 40 20' position='100 100'/>
    <disabled texture='fonts/t.png' rect='40 0 40 20' position='100 100'/>
  </button>
  <caption font='fonts/t.fnt' texture='fonts/t.png' localized='0' string='OK' position='20 10'>
    <more font='fonts/t.fnt' texture='fonts/t.png' localized='0' string='x'/>
  </caption>)";

// Ends every test with cApp::shutdown() in TearDown, which runs before the members are destroyed,
// so the shell is taken down while services still exists.
class Toolkit : public testing::Test {
protected:
    void TearDown() override { cApp::shutdown(); }

    std::unique_ptr<Engine::cXML> layout(const std::string& text) { return parseXML(text); }
    // One frame: the input, then the managers in the order given.
    int frame(std::initializer_list<guiManager*> managers)
    {
        // The input service goes first, so that the managers see the cursor and button state
        // scripted since the last frame.
        services.inputService->update();
        // Each manager is updated even after one has reported a widget, and the first non-zero id
        // wins: results of 0, 9 and 4 return 9.
        int first = 0;
        for (guiManager* m : managers) {
            const int r = m->update(0.02f);
            if (!first)
                first = r;
        }
        return first;
    }
    // Changes the scripted cursor only. The button state stays as it is, and the widgets notice
    // the move in the next frame(), which makes a move between press and release a drag.
    void moveTo(int x, int y)
    {
        services.input->cursorX = x;
        services.input->cursorY = y;
    }

    cFontServices services;
};

// Plays each case against a fresh manager and button, one frame per step, and counts the frames
// that report id 9. A click needs a press that starts on the button and a pointer that never
// leaves it before the release: moving to 300, 300 and back to 110, 110 gives 0 clicks, because
// coming back does not restore the lost press.
TEST_F(Toolkit, ButtonPointerSequences)
{
    // x and y are read for 'p' and 'm' only; a release happens wherever the pointer was left, so
    // its 0, 0 has no effect.
    struct Step {
        char action; // p press, r release, m move
        int x, y;
    };
    // disabledSprite says whether the layout keeps its disabled picture, which decides what a
    // disabled button draws.
    struct Case {
        const char* name;
        bool enabled, disabledSprite;
        std::vector<Step> steps;
        int clicks;
    };
    const Case cases[] = {
        {"press and release inside", true, true, {{'p', 110, 110}, {'r', 0, 0}}, 1},
        {"press inside, release outside", true, true, {{'p', 110, 110}, {'m', 300, 300}, {'r', 0, 0}}, 0},
        {"off and back on, then release", true, true,
         {{'p', 110, 110}, {'m', 300, 300}, {'m', 110, 110}, {'r', 0, 0}}, 0},
        {"dragged in from outside", true, true, {{'p', 10, 10}, {'m', 110, 110}, {'r', 0, 0}}, 0},
        {"disabled with a disabled picture", false, true, {{'p', 110, 110}, {'r', 0, 0}}, 0},
        {"disabled without one", false, false, {{'p', 110, 110}, {'r', 0, 0}}, 0},
        {"two clicks", true, true, {{'p', 110, 110}, {'r', 0, 0}, {'p', 139, 119}, {'r', 0, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = kButton;
        // Cuts from the disabled element up to the closing button tag, which stays, so the layout
        // is still well formed.
        if (!c.disabledSprite)
            text.replace(text.find("<disabled"), text.find("</button>") - text.find("<disabled"), "");
        auto xml = layout("<b>" + text + "</b>");
        guiManager manager;
        // The manager takes the raw pointer and the test never deletes it; button remains usable
        // here because manager lives to the end of the loop body.
        auto* button = new guiButton(9, xml.get());
        manager.add(button);
        // The widget is looked up by id, so this has to come after add().
        manager.setEnabled(9, c.enabled);
        int clicks = 0;
        for (const Step& s : c.steps) {
            if (s.action == 'p')
                services.press(s.x, s.y);
            else if (s.action == 'r')
                services.release();
            else
                moveTo(s.x, s.y);
            // The comparison yields 0 or 1. In "two clicks" the four frames return 0, 9, 0 and 9,
            // which adds up to 2; the second press, at 139, 119, is on the far corner of the 40x20
            // picture.
            clicks += frame({&manager}) == 9;
        }
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(button->isPressed());
        // The current picture is checked after a draw. With no disabled picture in the layout, a
        // disabled button falls back to its out picture.
        if (!c.enabled) {
            gfxRenderer::getInstance()->beginFrame();
            button->draw();
            gfxRenderer::getInstance()->endFrame();
            EXPECT_EQ(button->getCurrentSprite(), c.disabledSprite ? button->getDisabledSprite() : button->getOutSprite());
        }
    }
}

// Uses a button on the stack without a manager to check how one setPosition() reaches its pictures
// and how captions are indexed.
TEST_F(Toolkit, ButtonPartsAndCaptions)
{
    auto xml = layout("<b>" + kButton + "</b>");
    guiButton button(1, xml.get());
    const Vector2 at(50, 60);
    button.setPosition(&at);
    EXPECT_FLOAT_EQ(button.getPressedSprite()->getPosition()->y, 62); // pressed is drawn 2 lower
    EXPECT_FLOAT_EQ(button.getOutSprite()->getPosition()->y, 60);
    // The second caption is the element nested inside the first one; both are reached through one
    // flat index.
    ASSERT_EQ(button.getCaptionCount(), 2u);
    button.setCaptionText(L"Go", 0);
    // Index 5 is past the two captions: the call is ignored, and the checks below find "Go" and
    // "x" in place.
    button.setCaptionText(L"nothing", 5);
    EXPECT_EQ(button.getCaption(0)->getText(), L"Go");
    EXPECT_EQ(button.getCaption(1)->getText(), L"x");
    // Children are the captions in the same order, and an index one past the last gives null
    // instead of failing.
    EXPECT_EQ(button.getChildAt(1), button.getCaption(1));
    EXPECT_EQ(button.getChildAt(2), nullptr);
    gfxRenderer::getInstance()->beginFrame();
    button.draw();
    // Flushed before the count is read, while the frame is still open, so the quads of this draw
    // are in it.
    gfxRenderer::getInstance()->flush();
    EXPECT_EQ(gfxRenderer::getInstance()->getQuadsDrawn(), 1 + 2 + 1); // picture, "Go", "x"
    gfxRenderer::getInstance()->endFrame();

    // No "button" child: nothing to draw or hit.
    auto empty = layout("<b><caption string='A'/></b>");
    guiButton bare(2, empty.get());
    const Vector2 p(0, 0);
    EXPECT_FALSE(bare.isInside(&p));
    bare.draw();
}

// Clicks through the manager and tells the two states apart by the texture rectangle: the pictures
// for the checked state start at x 40, the others at x 0.
TEST_F(Toolkit, CheckBoxTogglesAndShowsItsStateWhileHovered)
{
    auto xml = layout(R"(<c><button state='1'>
        <out texture='fonts/t.png' rect='0 0 40 20' position='100 100'/>
        <out2 texture='fonts/t.png' rect='40 0 40 20' position='100 100'/>
        <pressed texture='fonts/t.png' rect='0 20 40 20' position='100 100'/>
        <pressed2 texture='fonts/t.png' rect='40 20 40 20' position='100 100'/>
      </button></c>)");
    guiManager manager;
    auto* box = new guiCheckBox(4, xml.get());
    manager.add(box);
    // The state comes from the layout's state='1', before any input.
    EXPECT_TRUE(box->getState());
    const float checkedX = box->getOutSprite()->getRect().x;
    EXPECT_FLOAT_EQ(checkedX, 40);
    // Starting from checked, three clicks give false, true, false. The id is reported in the
    // release frame, and the state has already changed by then.
    for (bool expected : {false, true, false}) {
        services.press(110, 110);
        frame({&manager});
        services.release();
        EXPECT_EQ(frame({&manager}), 4);
        EXPECT_EQ(box->getState(), expected);
        // The out and pressed pictures of one state share the same x, so this check depends on the
        // state alone and not on which of the two is current.
        EXPECT_FLOAT_EQ(box->getCurrentSprite()->getRect().x, expected ? 40 : 0);
    }
    // Hovered after the click (the pointer pressed again, still over it).
    services.press(110, 110);
    frame({&manager});
    services.release();
    frame({&manager});
    EXPECT_TRUE(box->getState());
    // This fourth click has checked the box again. Setting hover by hand must not bring back the
    // picture of the unchecked state.
    box->setHover(true);
    EXPECT_FLOAT_EQ(box->getCurrentSprite()->getRect().x, 40);
}

// Values are percentages of the fill picture's width: with a picture 200 wide, 20 gives 20 / 100 *
// 200 = 40. The test goes from direct values to targets reached over time, then to a button that
// carries such a bar.
TEST_F(Toolkit, ProgressBars)
{
    auto xml = layout(R"(<p speed='2'>
        <progress texture='fonts/t.png' rect='0 0 200 10'/>
        <frame texture='fonts/t.png' rect='0 16 210 14'/></p>)");
    cAnimatedProgress bar;
    bar.load(xml.get());
    bar.setValue(50);
    EXPECT_FLOAT_EQ(bar.getFillWidth(), 0); // hidden: nothing changes
    // Values set while the bar is hidden are dropped, so it has to be visible before the checks
    // that follow.
    bar.setVisible(true);
    // Values outside 0 to 100 are clamped: 150 becomes 100 and fills all 200, and -5 further down
    // becomes 0.
    bar.setValue(150);
    EXPECT_FLOAT_EQ(bar.getValue(), 100);
    EXPECT_FLOAT_EQ(bar.getFillWidth(), 200);
    bar.setValue(-5);
    EXPECT_FLOAT_EQ(bar.getFillWidth(), 0);
    // With true the bar jumps to the target at once; with false it travels there during update().
    bar.setTarget(20, true);
    EXPECT_FLOAT_EQ(bar.getFillWidth(), 40);
    // The layout's speed='2' is the length of the trip in seconds, not a rate: 20 to 60 runs at 20
    // points a second, so after 1 s it shows 40.
    bar.setTarget(60, false); // 40 points in 2 s
    bar.update(1.0f);
    EXPECT_FLOAT_EQ(bar.getShown(), 40);
    // Together the steps last 2.5 s, longer than the trip. The bar stops on 60 instead of running
    // past it, and no longer counts as moving.
    bar.update(1.5f);
    EXPECT_FLOAT_EQ(bar.getShown(), 60);
    EXPECT_FALSE(bar.isMoving());
    EXPECT_FLOAT_EQ(bar.getFillWidth(), 120);

    auto buttonXml = layout("<d><pb>" + kButton + R"(<progress_control speed='1'>
        <progress texture='fonts/t.png' rect='0 0 100 10'/></progress_control></pb></d>)");
    // At first the bar shows the last argument, 30, which is also 30 units of the 100 wide
    // picture.
    guiProgressButton button(3, buttonXml.get(), "pb", 10, 30);
    EXPECT_FLOAT_EQ(button.getProgress()->getFillWidth(), 30);
    button.setRequested(50);
    EXPECT_FALSE(button.isFinished());
    button.update(0.5f);
    // Finished does not wait for the bar: after half of its 1 s trip it shows 30 on the way from
    // 10 to 50, yet the button already reports that it is done.
    EXPECT_TRUE(button.isFinished());
    // It shows the old request, then travels to the new one in 1 s.
    EXPECT_FLOAT_EQ(button.getProgress()->getShown(), 10 + 0.5f * 40);
}

// Feeds pointer positions straight to the slider first, then drives a second one through a
// manager, where leaving the track makes a difference.
TEST_F(Toolkit, SliderValueFromPointerPositions)
{
    auto xml = layout(R"(<d><s><button length='200' position='100 300' min='0' max='10'>
        <out texture='fonts/t.png' rect='0 0 10 10' position='100 300' hotspot='5 5'/></button></s></d>)");
    guiSlider slider(0, xml.get(), "s");
    struct Case {
        float x, value;
    };
    // The value is min + (x - 100) / 200 * (max - min), held within the range: x 150 gives 50 /
    // 200 * 10 = 2.5, while 400 and 50 lie past the ends and give 10 and 0.
    for (const Case& c : {Case{100, 0}, Case{300, 10}, Case{200, 5}, Case{400, 10}, Case{50, 0}, Case{150, 2.5f}}) {
        SCOPED_TRACE(c.x);
        const Vector2 p(c.x, 300);
        slider.onMouseMove(&p);
        EXPECT_FLOAT_EQ(slider.getValue(), c.value);
    }
    // The track runs along y 300 and can be hit somewhat beside it: 15 below still counts, 21
    // below does not.
    const Vector2 onTrack(250, 315), offTrack(250, 321);
    EXPECT_TRUE(slider.isInside(&onTrack));
    EXPECT_FALSE(slider.isInside(&offTrack));
    // The last case left the value at 2.5. Narrowing the range to 0..2 pulls it down to 2.
    slider.setRange(0, 2);
    EXPECT_FLOAT_EQ(slider.getValue(), 2);

    // Driven by the manager: press on the track, drag along it and past its
    // end (off the track the thumb stays where it was last dragged).
    guiManager manager;
    // A separate slider with its own value, since the manager takes ownership and the first one
    // lives on the stack.
    auto* owned = new guiSlider(0, xml.get(), "s");
    manager.add(owned);
    // The press alone moves the thumb to the pointer: 20 / 200 * 10 = 1, with no drag needed.
    services.press(120, 300);
    frame({&manager});
    EXPECT_FLOAT_EQ(owned->getValue(), 1);
    moveTo(250, 300);
    frame({&manager});
    EXPECT_FLOAT_EQ(owned->getValue(), 7.5f);
    moveTo(500, 300);
    frame({&manager});
    // Passing x 400 to onMouseMove() directly gave the maximum of 10. Through the manager a
    // pointer beyond the track changes nothing, so 7.5 stays.
    EXPECT_FLOAT_EQ(owned->getValue(), 7.5f);
    services.release();
    frame({&manager});

    // An empty range draws the thumb at the start.
    slider.setRange(3, 3);
    gfxRenderer::getInstance()->beginFrame();
    slider.draw();
    gfxRenderer::getInstance()->endFrame();
    // With min equal to max, the thumb's share of the track would be 0 / 0. It has to land on the
    // start of the track, x 100, instead.
    EXPECT_FLOAT_EQ(slider.getCurrentSprite()->getPosition()->x, 100);
}

// The view is 200 high and rows are 40 apart, so five rows fit; the scroll ranges expected below
// follow from that.
const std::string kList = R"(<list extents='160 200' item_offset='40' position='10 20'>
    <slider><bg texture='fonts/t.png' rect='0 0 8 200'/>
      <button vertical='1' length='200' position='180 0'>
        <out texture='fonts/t.png' rect='0 0 8 8' position='180 0'/></button></slider>
    <selected_item texture='fonts/t.png' rect='0 0 160 40'/></list>)";

// Builds a 160x40 row around an image without a picture, since only the id and size matter here.
// The cast selects the constructor that takes a sprite. The row answers to the id of the widget
// inside it, and the list takes over the returned pointer.
guiObject* row(int id)
{
    const Vector2 size(160, 40);
    auto* probe = new guiImage(id, static_cast<gfxSprite*>(nullptr));
    return new guiListItem(probe, &size);
}

// Five rows fit, so the slider appears from the sixth on. Its maximum counts the rows that do not
// fit and its extent gives the same in pixels: 9 rows give 9 - 5 = 4 and 4 * 40 = 160.
TEST_F(Toolkit, ListScrollRangeByRowCount)
{
    struct Case {
        int rows;
        bool shown;
        float max, extent;
    };
    for (const Case& c : {Case{0, false, 0, 0}, Case{4, false, 0, 0}, Case{5, false, 0, 0}, Case{6, true, 1, 40},
                          Case{9, true, 4, 160}}) {
        SCOPED_TRACE(c.rows);
        auto xml = layout(kList);
        guiList list(1, xml.get());
        for (int i = 0; i < c.rows; ++i)
            list.addItem(row(i + 1));
        EXPECT_EQ(list.getSlider()->isVisible(), c.shown);
        // Maximum and extent are compared only where a slider is shown.
        if (c.shown) {
            EXPECT_FLOAT_EQ(list.getSlider()->getMax(), c.max);
            EXPECT_FLOAT_EQ(list.getSlider()->getContentExtent(), c.extent);
        }
        gfxRenderer::getInstance()->beginFrame();
        list.draw(); // never divides by an empty range
        gfxRenderer::getInstance()->endFrame();
    }
}

// Follows one list of eight rows with ids 1 to 8 through scrolling, clicking, dragging, removal
// and sorting. Each part builds on the state left by the one before, so their order matters.
TEST_F(Toolkit, ListRowsSelectionAndScrolling)
{
    auto xml = layout(kList);
    guiList list(1, xml.get());
    for (int i = 0; i < 8; ++i)
        list.addItem(row(i + 1));
    // Row offsets start one pixel above the list's top: 2 * 40 - 1 = 79.
    EXPECT_FLOAT_EQ(list.getItemOffset(2).y, 79);
    list.getSlider()->setValue(0.5f);
    // The slider's value reaches the rows in update(), for which a step of 0 is enough. Scroll is
    // counted in rows, so 0.5 moves them by 20 pixels, from 79 to 59.
    list.update(0);
    EXPECT_FLOAT_EQ(list.getScroll(), 0.5f);
    EXPECT_FLOAT_EQ(list.getItemOffset(2).y, 59);
    // Scrolled back to the top, because the click below is worked out for an unscrolled list.
    list.getSlider()->setValue(0);
    list.update(0);

    // A click on the third row (list at 10, 20; rows 40 apart) selects it.
    services.press(50, 20 + 85);
    services.inputService->update();
    list.update(0.02f);
    services.release();
    services.inputService->update();
    list.update(0.02f);
    // The pointer is 85 below the list's top and 85 / 40 falls in row 2. The selection is this
    // zero-based index, while the last click is reported as the row's id, 3.
    EXPECT_EQ(list.getSelected(), 2);
    EXPECT_EQ(list.getLastClicked(), 3);

    // Dragging the rows upwards scrolls down the list.
    services.press(50, 180);
    services.inputService->update();
    list.update(0.02f);
    moveTo(50, 100);
    services.inputService->update();
    list.update(0.02f);
    // Only the direction is checked, not how far the 80 pixel drag scrolls.
    EXPECT_GT(list.getScroll(), 0.0f);
    services.release();
    services.inputService->update();
    list.update(0.02f);

    // Removing the selected last row moves the selection to the new last.
    list.setSelected(7);
    // Index 7 no longer exists afterwards, so the selection falls back to 6, the row with id 7.
    list.removeItemAt(7);
    EXPECT_EQ(list.getSelected(), 6);
    // This takes out id 1 and leaves ids 2 to 7. The selected row moves up one place but must stay
    // selected.
    list.removeItem(list.getItem(0));
    EXPECT_EQ(list.getItemCount(), 6u);
    // Sorted by falling id, the selected row goes from last to first. The selection follows the
    // row and does not stay at its old index.
    list.sort([](const guiObject* a, const guiObject* b) { return a->getId() > b->getId(); });
    EXPECT_EQ(list.getItem(0)->getId(), 7);
    EXPECT_EQ(list.getItem(list.getSelected())->getId(), 7); // still the same row
    // An emptied list has no selection, given as -1, and nothing to scroll.
    list.clear();
    EXPECT_EQ(list.getSelected(), -1);
    EXPECT_FALSE(list.getSlider()->isVisible());
}

// The picture is cut into three by three pieces of one tile each, numbered row by row from the top
// left.
TEST_F(Toolkit, NinePartFrameTiles)
{
    auto xml = layout("<f texture='fonts/t.png' rect='0 0 96 48' tile_size='32 16' tiles_count='3 2'/>");
    guiTiledImage frame(3, xml.get());
    EXPECT_EQ(frame.getColumns(), 3);
    EXPECT_EQ(frame.getRows(), 2);
    EXPECT_EQ(frame.getPiece(4)->getWidth(), 32);
    // Piece 8 is the bottom right one: 2 * 32 = 64 across and 2 * 16 = 32 down.
    EXPECT_EQ(frame.getPiece(8)->getRect().x, 64);
    EXPECT_EQ(frame.getPiece(8)->getRect().y, 32);
    gfxRenderer* renderer = gfxRenderer::getInstance();
    renderer->beginFrame();
    frame.draw();
    renderer->flush();
    // Tile counts leave out the corners: 4 corners, 3 tiles each along the top and bottom, 2 each
    // at the sides and 3 * 2 in the middle make 20 quads.
    EXPECT_EQ(renderer->getQuadsDrawn(), 4 + 2 * 3 + 2 * 2 + 3 * 2);
    renderer->endFrame();

    auto sized = layout("<f texture='fonts/t.png' rect='0 0 96 96' tile_size='32 32' extents='416 256'/>");
    guiTiledImage fromExtents(3, sized.get());
    // Extents cover the whole frame, so the two border tiles come off: 416 / 32 - 2 = 11 columns
    // and 256 / 32 - 2 = 6 rows.
    EXPECT_EQ(fromExtents.getColumns(), 11);
    EXPECT_EQ(fromExtents.getRows(), 6);
}

// Covers a picture whose texture does not exist, a layout entry that does not exist and an unknown
// text key. All three leave a usable widget behind.
TEST_F(Toolkit, MissingPicturesAreLoggedAndLeftOut)
{
    // Has to exist before the widgets, since they log while being constructed.
    sLogCapture log;
    auto xml = layout(R"(<d><img texture='gfx/none.png' rect='0 0 10 10'/></d>)");
    guiImage image(1, xml.get(), "img");
    guiImage missing(2, xml.get(), "nothing");
    EXPECT_TRUE(log.has("(EE)"));
    image.draw();
    missing.draw();
    EXPECT_EQ(missing.getWidth(), 0);

    // A text key the string table does not have shows nothing.
    services.addFile("sys/strings.xml", "<Strings><s><text>BTN_OK</text><translation>OK</translation></s></Strings>");
    // Created after its file has been added and before the labels, which are not handed this
    // object but still look up their keys in it.
    Engine::cStringManager strings;
    // These labels lack localized='0', so their strings are keys and not the text itself.
    auto texts = layout(R"(<d><a font='fonts/t.fnt' texture='fonts/t.png' string='BTN_OK'/>
        <b font='fonts/t.fnt' texture='fonts/t.png' string='NO_SUCH_KEY'/></d>)");
    guiText known(1, texts.get(), "a"), unknown(2, texts.get(), "b");
    EXPECT_EQ(known.getText(), L"OK");
    EXPECT_EQ(unknown.getText(), L"");
    EXPECT_TRUE(log.has("(EE) Text 'NO_SUCH_KEY' is not in the string table."));
}

// A two-button dialog 400x300 over an 800x600 screen.
const std::string kDialog = R"(<dlg autocenter='1' bounding_box='400 300' offset='0 -20'>
    <static>
      <a texture='fonts/t.png' rect='0 0 96 48' tile_size='32 16' extents='400 300' position='0 0'/>
      <b font='fonts/t.fnt' texture='fonts/t.png' localized='0' string='Title' position='200 40'/>
      <c texture='fonts/t.png' rect='0 0 10 10' position='5 5'/>
    </static>
    <btnleft><button><out texture='fonts/t.png' rect='0 0 40 20' position='50 250'/></button></btnleft>
    <btnright><button><out texture='fonts/t.png' rect='0 0 40 20' position='300 250'/></button></btnright>
  </dlg>)";

// Serves both buttons: data points to the counter of the one that was pressed.
void onLeft(void* data)
{
    ++*static_cast<int*>(data);
}

// Checks placement, the kinds and ids of controls and the count of open dialogs, then a dialog
// whose layout cannot be found.
TEST_F(Toolkit, DialogLayoutCentringAndStatics)
{
    auto xml = layout(kDialog);
    cDialog dialog(xml.get());
    EXPECT_TRUE(dialog.isLoaded());
    // Centred, then shifted by the offset: (800 - 400) / 2 + 0 = 200 and (600 - 300) / 2 - 20 =
    // 130.
    EXPECT_FLOAT_EQ(dialog.getPosition().x, 200);
    EXPECT_FLOAT_EQ(dialog.getPosition().y, 130);
    // The static entries are numbered from 3 in layout order, after the buttons. Their element
    // names say nothing, so the kind comes from the attributes: tile_size makes a frame, font a
    // text, neither of them a plain image.
    EXPECT_NE(dynamic_cast<guiTiledImage*>(dialog.getControl(3)), nullptr);
    EXPECT_NE(dynamic_cast<guiText*>(dialog.getControl(4)), nullptr);
    EXPECT_NE(dynamic_cast<guiImage*>(dialog.getControl(5)), nullptr);
    EXPECT_EQ(dialog.getControl(1), dialog.getLeftButton());
    EXPECT_EQ(dialog.getControl(1)->getOrigin().x, 200);
    auto* extra = new guiImage(20, static_cast<gfxSprite*>(nullptr));
    dialog.addControl(extra);
    // A control added later takes the dialog's origin at once, without waiting for an update or
    // show().
    EXPECT_FLOAT_EQ(extra->getOrigin().y, 130);
    EXPECT_FALSE(dialog.update(0.02f)); // hidden
    // The count is shared by all dialogs, so each show(true) has to be matched by a show(false).
    EXPECT_EQ(cDialog::getOpenCount(), 0);
    dialog.show(true);
    EXPECT_EQ(cDialog::getOpenCount(), 1);
    dialog.show(false);
    EXPECT_EQ(cDialog::getOpenCount(), 0);

    sLogCapture log;
    cDialog none("dialogs/none.xml");
    EXPECT_FALSE(none.isLoaded());
    // A dialog that did not load can still be shown, updated and drawn; it gives no answer.
    none.show(true);
    EXPECT_FALSE(none.update(0.02f));
    none.draw();
    EXPECT_TRUE(log.has("(EE) Dialog layout 'dialogs/none.xml'"));
}

TEST_F(Toolkit, DialogAnswersEachButtonOnceAndTheBackKeyAsTheRight)
{
    auto xml = layout(kDialog);
    cDialog dialog(xml.get());
    int left = 0, right = 0;
    dialog.setLeftCallback(&onLeft, &left);
    dialog.setRightCallback(&onLeft, &right);
    dialog.show(true);
    // One frame of input and dialog. The result is read only when update() reports an answer, and
    // 0 stands for none.
    auto step = [&] {
        services.inputService->update();
        return dialog.update(0.02f) ? dialog.getResult() : 0;
    };
    // The left button lies at (250, 380) on screen.
    services.press(260, 385);
    EXPECT_EQ(step(), 0);
    services.release();
    EXPECT_EQ(step(), 1);
    // What is updated after it in the frame sees pointer 0 as consumed.
    EXPECT_TRUE(cApp::isPointerConsumed(0));
    // The answer is given in the release frame alone; the next frame returns 0 and the callback
    // has run once.
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
    // The back key answers as the right button, once, and is used up.
    cApp::onChar(27);
    // The dialog is still open after the left answer, since nothing has hidden it, so it can
    // answer a second time.
    EXPECT_EQ(step(), 2);
    EXPECT_FALSE(cApp::isBackRequested());
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(right, 1);
}

// The shell's modal slot with a laid-out dialog over a running screen.
int s_screenUpdates = 0;
// Finishes loading in its first step and counts its updates. The counter lies outside the class
// because the shell creates and owns the screen, which leaves the test no pointer to it.
class cCountingScreen : public iAppScreen {
public:
    void prepare() override {}
    bool loadStep() override { return true; }
    void unload() override {}
    int update(float) override
    {
        ++s_screenUpdates;
        return 0;
    }
    void draw() override {}
};

TEST_F(Toolkit, LaidOutDialogOverAScreenTakesTheInput)
{
    services.addFile("mainmenu/confirmation_exit.xml", kDialog);
    // Both factories have to be in place before cApp::init() and the frames that start the screen.
    cApp::setScreenFactory([](int) -> std::unique_ptr<iAppScreen> { return std::make_unique<cCountingScreen>(); });
    cApp::setDialogFactory([]() -> std::unique_ptr<iAppDialog> {
        return std::make_unique<cAppDialog>("mainmenu/confirmation_exit.xml", 1);
    });
    cApp::init();
    auto frame = [&] {
        services.inputService->update();
        cApp::render();
        cApp::update(0.02f);
    };
    for (int i = 0; i < 5; ++i)
        frame();
    // Stops the test here if five frames were not enough to start up, as the checks below mean
    // nothing without a running screen.
    ASSERT_EQ(cApp::getState(), cApp::STATE_RUNNING);

    // Button 2 goes first: button 1 requests the quit, and that request stays set until it is
    // cleared at the end.
    for (int button : {2, 1}) {
        SCOPED_TRACE(button);
        cApp::askExit();
        ASSERT_NE(cApp::getModalDialog(), nullptr);
        const int before = s_screenUpdates;
        // With the dialog at 200, 130, the left button covers x from 250 and the right one from
        // 500; both start at y 380.
        const int x = button == 1 ? 260 : 510;
        services.press(x, 385);
        frame();
        services.release();
        frame();
        EXPECT_EQ(s_screenUpdates, before); // the screen under it saw nothing
        EXPECT_EQ(cApp::getModalDialog(), nullptr);
        EXPECT_EQ(Engine::isQuitRequested(), button == 1);
        // The screen is not updated in the frame that closes the dialog, but in the one after it.
        frame();
        EXPECT_GT(s_screenUpdates, before);
    }
    // The quit request and the factories are shared by the whole program, so they are reset for
    // the tests that follow.
    Engine::clearQuitRequest();
    cApp::setScreenFactory(nullptr);
    cApp::setDialogFactory(nullptr);
}

// Checks the wrapping by laying out the finished text again and comparing each glyph with the 200
// wide text box.
TEST_F(Toolkit, MessageBoxWrapsLongTexts)
{
    auto xml = layout(R"(<messagebox autocenter='1' bounding_box='300 200'>
      <texts>
        <t font='fonts/t.fnt' texture='fonts/t.png' localized='0' position='150 20'/>
        <t font='fonts/t.fnt' texture='fonts/t.png' localized='0' align='1' align_vertical='1' position='20 40'
           size='200 120' multiline='1'/>
      </texts>
      <btnleft><button><out texture='fonts/t.png' rect='0 0 40 20' position='130 170'/></button></btnleft>
    </messagebox>)");
    cMessageBox box(xml.get());
    box.setText(0, L"Note");
    box.setText(1, L"A long message of many words that cannot stand on one line of the box");
    // There are two texts, so index 7 is ignored when set and reads back as empty.
    box.setText(7, L"none");
    EXPECT_EQ(box.getText(0), L"Note");
    EXPECT_EQ(box.getText(7), L"");
    // Texts are controls with ids from 1000 up in layout order, so 1001 is the second one.
    auto* text = dynamic_cast<guiText*>(box.getControl(1001));
    ASSERT_NE(text, nullptr);
    std::vector<sGfxGlyphPlace> places;
    // Position is relative to the dialog and origin is the dialog's place on screen; their sum is
    // the corner the glyphs are measured from.
    const Vector2 at = text->getOrigin() + text->getPosition();
    text->getFont()->layoutString(&at, text->getFont()->getText(), places);
    float lowest = 0;
    for (const auto& p : places) {
        EXPECT_GE(p.x, at.x);
        // The right edge of the glyph counts, not just its start.
        EXPECT_LE(p.x + kAdvance, at.x + 200);
        lowest = std::max(lowest, p.y);
    }
    EXPECT_GE(lowest - at.y, 4 * kLineHeight); // several lines
    // One button: the back key stands for it, once, and is used up.
    box.show(true);
    cApp::onChar(27);
    services.inputService->update();
    EXPECT_TRUE(box.update(0.02f));
    // With both buttons present the back key gives 2; here the left button is the only one, so it
    // gives 1.
    EXPECT_EQ(box.getResult(), 1);
    EXPECT_FALSE(cApp::isBackRequested());
    cApp::clearBackRequest();
}

} // namespace
