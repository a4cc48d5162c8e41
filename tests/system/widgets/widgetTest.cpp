// The widget base and manager driven by scripted pointer input, the text
// widgets, the edit box fed through the engine's character handlers, and
// the countdown timer.
#include "system/fontFixture.h"

#include "system/app/cApp.h"
#include "system/render/gfxSprite.h"
#include "system/widgets/cCountDown.h"
#include "system/widgets/guiEditBox.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiObject.h"
#include "system/widgets/guiText.h"
#include "system/widgets/guiTextUrgent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fonttest;
using shelltest::parseXML;
using shelltest::sLogCapture;

namespace {

// Shared by all probes, because the manager owns them and they come and go within a test. The log
// is emptied in SetUp and wherever a test needs a fresh start.
std::vector<std::string> s_events;

// A rectangle that writes down what the manager tells it and reports a
// click on every release.
class cProbe : public guiObject {
public:
    cProbe(int id, float x, float y, float w, float h) : guiObject(id), m_x(x), m_y(y), m_w(w), m_h(h) {}
    void draw() override { s_events.push_back("draw " + std::to_string(m_id)); }
    void update(float) override { s_events.push_back("update " + std::to_string(m_id)); }
    // The left and top edges belong to the rectangle, the right and bottom ones do not: a probe at
    // 0 and 100 wide covers x 0 to 99, so neighbours never share a point.
    bool isInside(const Vector2* p) override
    {
        return m_x <= p->x && p->x < m_x + m_w && m_y <= p->y && p->y < m_y + m_h;
    }
    bool onMouseButton(bool down) override
    {
        s_events.push_back((down ? "press " : "release ") + std::to_string(m_id));
        // True is what makes the manager return this widget's id. A press gives false, so a click
        // shows up in the release frame.
        return !down;
    }
    void setHover(bool hover) override
    {
        // Only changes are logged, so repeated calls with the same value leave a single entry.
        if (hover != m_hover)
            s_events.push_back((hover ? "hover " : "unhover ") + std::to_string(m_id));
        m_hover = hover;
    }
    void setPosition(const Vector2*) override {}
    void reload() override {}

private:
    float m_x, m_y, m_w, m_h;
};

// Holds the services and the event log for the tests of the manager, the texts and, through a
// derived fixture, the edit box.
class Widgets : public testing::Test {
protected:
    void SetUp() override { s_events.clear(); }
    // The pointer model keeps its per-frame state in the shell.
    void TearDown() override { cApp::shutdown(); }

    // One frame of input, then the manager's update.
    int frame(guiManager& manager)
    {
        // Without this the manager would still see the pointer of the previous frame.
        services.inputService->update();
        return manager.update(0.02f);
    }
    // Looks for the whole entry, such as "hover 2", anywhere in the log. It says nothing about
    // order or how often it occurred.
    bool has(const std::string& event) const
    {
        return std::find(s_events.begin(), s_events.end(), event) != s_events.end();
    }

    cFontServices services;
};

// Later widgets are drawn on top, so they are also updated first and get the first chance at the
// pointer.
TEST_F(Widgets, UpdatedLastAddedFirstAndDrawnFirstAddedFirst)
{
    guiManager manager;
    for (int id : {1, 2, 3})
        manager.add(new cProbe(id, 10, 10, 10, 10));
    manager.setVisible(2, false);
    frame(manager);
    manager.draw();
    // The hidden widget is still updated, not drawn.
    EXPECT_EQ(s_events, (std::vector<std::string>{"update 3", "update 2", "update 1", "draw 1", "draw 3"}));
}

// Runs each case against two overlapping probes and compares the manager's result after each step.
// The probes accept any release they are told about, so what is tested is which widget the manager
// chooses.
TEST_F(Widgets, PointerSequences)
{
    struct Step {
        int x, y;
        bool press, release;
    };
    // results holds one expected id per step, so both lists need the same length.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> results; // per step
    };
    // Widget 1 at (0..100, 0..50), widget 2 overlapping it at (50..150, 0..50).
    const Case cases[] = {
        {"click on the later of two overlapping widgets", {{60, 10, true, false}, {0, 0, false, true}}, {0, 2}},
        {"click on the first where only it lies", {{10, 10, true, false}, {0, 0, false, true}}, {0, 1}},
        {"press inside, release outside", {{10, 10, true, false}, {10, 300, false, false}, {0, 0, false, true}},
         {0, 0, 0}},
        {"drag from one widget onto the other", {{10, 10, true, false}, {120, 10, false, false}, {0, 0, false, true}},
         {0, 0, 0}},
        {"press outside, drag in, release", {{10, 300, true, false}, {10, 10, false, false}, {0, 0, false, true}},
         {0, 0, 1}},
    };
    // In the first case the cursor is at 0, 0 when the button goes up, which is over widget 1, and
    // still widget 2 is reported: the release counts where the pointer was last held down. A press
    // outside that is dragged in does reach the probe here; a guiButton turns that sequence down
    // itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_events.clear();
        guiManager manager;
        manager.add(new cProbe(1, 0, 0, 100, 50));
        manager.add(new cProbe(2, 50, 0, 100, 50));
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            services.input->cursorX = s.x;
            services.input->cursorY = s.y;
            if (s.press)
                services.press(s.x, s.y);
            if (s.release)
                services.release();
            EXPECT_EQ(frame(manager), c.results[i]) << "step " << i;
        }
        // Nothing stays pressed or hovered once the pointer is up.
        EXPECT_EQ(manager.getActive(), nullptr);
        frame(manager);
    }
}

TEST_F(Widgets, OverlappedEarlierWidgetStaysUnhoveredDuringThePress)
{
    guiManager manager;
    manager.add(new cProbe(1, 0, 0, 100, 50));
    manager.add(new cProbe(2, 50, 0, 100, 50));
    // At 60, 10 both widgets lie under the pointer. Widget 2 was added later and takes it, so
    // widget 1 is not even hovered.
    services.press(60, 10);
    frame(manager);
    EXPECT_TRUE(has("hover 2"));
    EXPECT_FALSE(has("hover 1"));
    // Dragged onto the part only widget 1 covers: 2 keeps the press.
    services.input->cursorX = 10;
    frame(manager);
    EXPECT_FALSE(has("hover 1"));
    EXPECT_TRUE(has("unhover 2"));
    // Losing the hover is not losing the press: widget 2 stays active until the release.
    EXPECT_EQ(manager.getActive(), manager.findById(2));
}

TEST_F(Widgets, ConsumedPointerCountsAsReleased)
{
    guiManager manager;
    manager.add(new cProbe(1, 0, 0, 100, 50));
    services.press(10, 10);
    frame(manager);
    EXPECT_TRUE(manager.findById(1)->isHover());
    // Marks the pointer as used while the button is still held. The manager is then updated
    // without a new input frame, so both belong to the same frame.
    cApp::consumePointer(0);
    // The probe gets a release although none was scripted, and at 10, 10 that makes a click.
    EXPECT_EQ(manager.update(0.02f), 1); // the release at the last pressed position
    EXPECT_FALSE(manager.findById(1)->isHover());
    EXPECT_EQ(manager.getActive(), nullptr);
}

// Three ways to keep a widget from the pointer, tried one after the other on the same manager.
TEST_F(Widgets, ClipDisabledAndHiddenWidgets)
{
    guiManager manager;
    manager.add(new cProbe(1, 0, 0, 100, 50));
    Engine::Rect clip(0, 0, 40, 40);
    manager.setClipRect(&clip);
    // The point 60, 10 is inside the widget but beyond the clip's right edge at 40, so the widget
    // is not told about it at all.
    services.press(60, 10);
    frame(manager);
    services.release();
    EXPECT_EQ(frame(manager), 0);
    EXPECT_FALSE(has("hover 1"));
    EXPECT_FALSE(has("unhover 1"));
    manager.setClipRect(nullptr);

    // Emptied so that the checks for missing entries cover only the disabled widget.
    s_events.clear();
    manager.setEnabled(1, false);
    services.press(10, 10);
    frame(manager);
    services.release();
    EXPECT_EQ(frame(manager), 0);
    EXPECT_FALSE(has("press 1"));
    EXPECT_FALSE(has("hover 1"));

    manager.setEnabled(1, true);
    services.press(10, 10);
    frame(manager);
    manager.setVisible(1, false); // hiding the pressed widget lets go of it
    EXPECT_EQ(manager.getActive(), nullptr);
    EXPECT_TRUE(has("unhover 1"));
    services.release();
    // The release comes after the widget was let go, so no click is reported.
    EXPECT_EQ(frame(manager), 0);
}

// Three probes cover the same area and two of them share id 7, which shows how lookups, removal
// and deletion treat duplicates.
TEST_F(Widgets, OwnershipAndLookups)
{
    guiManager manager;
    manager.add(new cProbe(7, 0, 0, 10, 10));
    manager.add(new cProbe(7, 0, 0, 10, 10));
    manager.add(new cProbe(8, 0, 0, 10, 10));
    // Of two widgets with the same id, the one added first is found.
    guiObject* first = manager.findById(7);
    EXPECT_EQ(first, manager.at(0));
    services.press(5, 5);
    frame(manager);
    EXPECT_EQ(manager.getActive(), manager.findById(8));
    // removeById() hands the widget back without destroying it, so the caller has to free it; the
    // unique_ptr does that here.
    std::unique_ptr<guiObject> detached(manager.removeById(8));
    EXPECT_EQ(manager.getActive(), nullptr); // never left pointing at a widget it no longer holds
    EXPECT_EQ(manager.removeById(99), nullptr);
    // Destroys the widget, after which first must not be used again.
    EXPECT_TRUE(manager.deleteWidget(first));
    // A widget the manager does not hold is refused and left alone; deleting it here would free it
    // twice.
    EXPECT_FALSE(manager.deleteWidget(detached.get()));
    EXPECT_EQ(manager.size(), 1u);
    manager.clear();
    EXPECT_EQ(manager.size(), 0u);
}

TEST_F(Widgets, TextLabelsAddTheirFixedTexts)
{
    auto xml = parseXML("<dlg>" + cFontServices::node("string='Q' string_before='$ ' string_after='!' align='1'",
                                                     "price") + "</dlg>");
    guiText text(5, xml.get(), "price");
    // The text from the layout is shown bare. The fixed parts are added by setText().
    EXPECT_EQ(text.getText(), L"Q");
    text.setText(L"12");
    EXPECT_EQ(text.getText(), L"$ 12!");
    text.setStringBefore(L"# ");
    // A new fixed text waits for the next setText(), so the shown text is unchanged here.
    EXPECT_EQ(text.getText(), L"$ 12!");
    text.setText(L"3/n4");
    // The two characters "/n" become a line break, and the fixed texts go around the whole text,
    // not around each line.
    EXPECT_EQ(text.getText(), L"# 3\n4!");
    // The widest line counts: "# 3" has three characters of 10 each, "4!" only two.
    EXPECT_FLOAT_EQ(text.getTextWidth(), 30); // "# 3"
    text.setColor(0xFF00FF00u);
    EXPECT_EQ(text.getFont()->getColor(), 0xFF00FF00u);

    sLogCapture log;
    guiText missing(6, xml.get(), "nothing");
    EXPECT_TRUE(log.has("(EE) guiText, not found: nothing"));
    // A label whose entry was not found has no font to hold a text: setting is ignored and reading
    // gives an empty string.
    missing.setText(L"x");
    missing.draw();
    EXPECT_EQ(missing.getText(), L"");
}

TEST_F(Widgets, UrgentTextPulses)
{
    auto xml = parseXML("<d>" + cFontServices::node("speed='2' color='FF102030'", "warn") + "</d>");
    guiTextUrgent text(1, xml.get(), "warn");
    text.update(0.01f); // reaches full alpha and turns
    text.update(0.25f);
    EXPECT_FLOAT_EQ(text.getPulseAlpha(), 0.5f);
    text.update(0.25f);
    EXPECT_FLOAT_EQ(text.getPulseAlpha(), 0.0f); // 1 to 0 in 0.5 s
    text.update(0.25f);
    text.update(0.25f);
    EXPECT_FLOAT_EQ(text.getPulseAlpha(), 1.0f); // and back
    text.update(0.25f);
    // Alpha is 0.5 again, and 0.5 * 255 = 127.5 is cut to 0x7F. The colour part stays as the
    // layout gave it.
    EXPECT_EQ(text.getFont()->getColor(), 0x7F102030u);
    text.reset();
    EXPECT_FLOAT_EQ(text.getPulseAlpha(), 1.0f);
}

class EditBox : public Widgets {
protected:
    // The parsed layout is freed when this returns, so the box has to manage without it from then
    // on.
    std::unique_ptr<guiEditBox> make(const std::string& attributes, const std::string& children = "")
    {
        auto xml = parseXML("<d><name font='fonts/t.fnt' texture='fonts/t.png' localized='0' align='1' " +
                            attributes + ">" + children + "</name></d>");
        return std::make_unique<guiEditBox>(3, xml.get(), "name");
    }
    // Sends the characters through the input service, which passes them on in update() to whoever
    // listens. Tests that call onChar() on the box skip that step.
    void type(const std::wstring& text)
    {
        for (wchar_t c : text)
            services.inputService->pushChar(uint16_t(c));
        services.inputService->update();
    }
};

// Types into one box all the way through, so each expected text includes what the earlier input
// left.
TEST_F(EditBox, TypedDeletedAndOverWideInput)
{
    // Characters are 10 wide, so a box 50 wide holds five of them.
    auto box = make("size='50 20'");
    type(L"AB");
    EXPECT_EQ(box->getText(), L""); // not listening until shown
    box->onShow();
    type(L"AB");
    EXPECT_EQ(box->getText(), L"AB");
    type(L"\b\b\b");
    EXPECT_EQ(box->getText(), L""); // backspace on empty stays empty
    type(L"A\rB\nC\u4E00");
    EXPECT_EQ(box->getText(), L"ABC"); // enter ignored, no glyph dropped
    type(L"DEFGH"); // a paste wider than the box: the box fills up and stops
    // D and E still fit next to ABC and reach 50; F, G and H are refused one by one.
    EXPECT_EQ(box->getText(), L"ABCDE");
    type(L"`"); // full, but a zero-wide character still fits
    EXPECT_EQ(box->getText(), L"ABCDE`");
    box->setLocked(true);
    type(L"\b");
    EXPECT_EQ(box->getText(), L"ABCDE`");
    box->setReadOnly(false);
    // Hiding stops the box from listening, so the backspace no longer reaches it.
    box->onHide();
    type(L"\b");
    EXPECT_EQ(box->getText(), L"ABCDE`");
}

TEST_F(EditBox, FilterAndEveryLineMeasured)
{
    auto digits = make("size='100 20' filter='0123456789'");
    for (wchar_t c : std::wstring(L"a1b2 3"))
        digits->onChar(c);
    // The filter lists the characters that are let in, so the letters and the space are dropped.
    EXPECT_EQ(digits->getText(), L"123");

    // After a typed line break the new line is held to the width as well.
    auto box = make("size='30 60'");
    for (wchar_t c : std::wstring(L"AB/nCDEFG"))
        box->onChar(c);
    // The break typed as "/n" starts a new line with the full 30 for itself: C, D and E fit, F and
    // G do not.
    EXPECT_EQ(box->getText(), L"AB\nCDE");
}

TEST_F(EditBox, CursorBlinksAndFollowsTheText)
{
    auto box = make("size='100 20' position='10 20'", "<cursor flash='0.5' texture='fonts/t.png' rect='0 0 2 16'/>");
    ASSERT_NE(box->getCursor(), nullptr);
    box->setText(L"AB");
    // The cursor stands behind the text: position 10 plus two characters of 10. The origin of 100
    // set below is added to that.
    EXPECT_FLOAT_EQ(box->getCursor()->getPosition()->x, 30);
    const Vector2 origin(100, 100);
    box->setOrigin(&origin);
    EXPECT_FLOAT_EQ(box->getCursor()->getPosition()->x, 130);
    EXPECT_TRUE(box->isCursorShown());
    box->update(0.3f);
    EXPECT_TRUE(box->isCursorShown());
    // 0.6 s have now passed, more than the flash time of 0.5, so the cursor goes out; another 0.5
    // s brings it back.
    box->update(0.3f);
    EXPECT_FALSE(box->isCursorShown());
    box->update(0.5f);
    EXPECT_TRUE(box->isCursorShown());
    // The box covers its text box from the position.
    const Vector2 inside(111, 121), outside(211, 121);
    // With origin and position the box starts at 110, 120 and is 100 wide, so x 111 is inside and
    // 211 is not.
    EXPECT_TRUE(box->isInside(&inside));
    EXPECT_FALSE(box->isInside(&outside));
}

// The box registers with the input service in onShow() and has to withdraw when it is destroyed,
// even if onHide() was never called. The test passes by getting through the typed character.
TEST_F(EditBox, DeletedWhileShownLeavesNoHandler)
{
    auto box = make("size='50 20'");
    box->onShow();
    box.reset();
    type(L"A"); // would reach a deleted box
    SUCCEED();
}

// One update of the timer, followed by what it should report afterwards.
struct sCountStep {
    float dt;
    bool expired;
    float remaining;
};

// A plain TEST, since the timer needs none of the services.
TEST(CountDown, EdgeCases)
{
    cCountDown fresh(2.0f);
    // Until restart() is called a timer counts as expired with nothing left, whatever its
    // duration.
    EXPECT_TRUE(fresh.isExpired());
    EXPECT_TRUE(fresh.update(0.1f));
    EXPECT_FLOAT_EQ(fresh.getRemaining(), 0.0f);

    cCountDown timer(2.0f);
    timer.restart();
    for (const sCountStep& s : {sCountStep{0.5f, false, 1.5f}, sCountStep{0.5f, false, 1.0f},
                                sCountStep{0.5f, false, 0.5f}, sCountStep{0.5f, true, 0.0f},
                                sCountStep{0.5f, true, 0.0f}}) {
        EXPECT_EQ(timer.update(s.dt), s.expired);
        EXPECT_FLOAT_EQ(timer.getRemaining(), s.remaining);
    }

    cCountDown overshoot(0.2f);
    overshoot.restart();
    EXPECT_TRUE(overshoot.update(0.5f));
    // The step that expires the timer is not cut off at 0: 0.2 - 0.5 leaves -0.3, which tells how
    // late it was noticed.
    EXPECT_FLOAT_EQ(overshoot.getRemaining(), -0.3f);

    cCountDown longer(2.0f);
    longer.restart();
    longer.update(0.5f);
    // A new duration does not touch the running countdown, which keeps its 1.5 s; restart() is
    // what applies the 5 s.
    longer.setDuration(5.0f);
    EXPECT_FLOAT_EQ(longer.getRemaining(), 1.5f);
    longer.restart();
    EXPECT_FLOAT_EQ(longer.getRemaining(), 5.0f);

    cCountDown zero(0.0f);
    zero.restart();
    // With no time to wait, the timer is expired right after restart(), before any update.
    EXPECT_TRUE(zero.isExpired());
    EXPECT_TRUE(zero.update(0.0f));
}

} // namespace
