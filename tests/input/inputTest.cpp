/*
 * Drives cInput through scripted devices: a test fills the fake's event queues, axis values or key
 * table, calls update(), then compares what the handlers wrote to a shared log or what the queries
 * answer. The log is global to the file, so the fixture empties it and builds a new fake and a new
 * cInput for each test. The pointer map is set through a static function rather than on one
 * cInput, so tests that install a map set it back to null at their end.
 */
#include "Vector2.h"
#include "cInput.h"
#include "platform/inputDevices.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace Engine;
using platform::ButtonEvent;
using platform::ReadResult;

namespace {

// Devices whose buffers the test fills.
class cScriptedDevices : public platform::InputDevices {
public:
    // Oldest event at the front. Each entry is a button or key number and whether it went down;
    // tests assign whole lists at once.
    std::deque<ButtonEvent> keyboard, mouse, joystick;
    int dx = 0, dy = 0, wheel = 0;
    bool joystickPresent = false;
    platform::JoystickState joystickState;
    // Starts out true, so a test that does not touch it gets its events on the first update().
    bool acquired = true;
    int acquires = 0;
    int stateReads = 0;
    uint8_t keyState[256] = {};
    int cursorX = 0, cursorY = 0;

    bool acquire() override
    {
        ++acquires;
        acquired = true;
        return true;
    }
    bool unacquire() override
    {
        acquired = false;
        return true;
    }
    bool isAcquired() const override { return acquired; }
    // n goes in as the room in out and comes back as the number of events delivered. Whatever does
    // not fit stays queued: with n = 2 and three events queued, two are handed over and one waits
    // for the next call.
    ReadResult drain(std::deque<ButtonEvent>& q, ButtonEvent* out, size_t& n)
    {
        // The queue is left untouched here, so events reported while the device is lost are still
        // there after acquire(). The lost-device test relies on this.
        if (!acquired) {
            n = 0;
            return ReadResult::NotAcquired;
        }
        size_t i = 0;
        while (i < n && !q.empty()) {
            out[i++] = q.front();
            q.pop_front();
        }
        n = i;
        return ReadResult::Ok;
    }
    ReadResult readKeyboard(ButtonEvent* out, size_t& n) override { return drain(keyboard, out, n); }
    ReadResult readMouseButtons(ButtonEvent* out, size_t& n) override { return drain(mouse, out, n); }
    // Movement is relative, so reading it sets it back to zero and one movement is reported once.
    // That happens even when the answer is NotAcquired.
    ReadResult readMouseAxes(int& x, int& y, int& w) override
    {
        x = dx;
        y = dy;
        w = wheel;
        dx = dy = wheel = 0;
        return acquired ? ReadResult::Ok : ReadResult::NotAcquired;
    }
    void discardMouseEvents() override { mouse.clear(); }
    bool hasJoystick() const override { return joystickPresent; }
    ReadResult readJoystickButtons(ButtonEvent* out, size_t& n) override { return drain(joystick, out, n); }
    // A level rather than a queue: every read returns the same state until the test changes it,
    // whether or not the devices are acquired.
    ReadResult readJoystickState(platform::JoystickState& s) override
    {
        s = joystickState;
        return ReadResult::Ok;
    }
    void readKeyboardState(uint8_t* s) override
    {
        // Counted so that a test can tell a fresh read from a remembered state.
        ++stateReads;
        std::copy(keyState, keyState + 256, s);
    }
    void getCursorPosition(int& x, int& y) override
    {
        x = cursorX;
        y = cursorY;
    }
    // The address serves only as a distinct non-null handle to compare with; nothing here reads
    // through it.
    void* getSystemCursor() override { return &cursorX; }
    void setSystemCursor(void*) override {}
};

// Handlers are plain function pointers and cannot capture a fixture, so they all write to this one
// global log.
std::vector<std::string> s_log;

// Each N makes a separate function with its own address and its own log text. The star marks a
// non-null instance: keyHandler<1> called with &a logs "key1*", with null "key1".
template <int N>
void keyHandler(void* instance)
{
    s_log.push_back("key" + std::to_string(N) + (instance ? "*" : ""));
}
void charHandler(int c, void*) { s_log.push_back("char " + std::to_string(c)); }
void vkHandler(int vk, void*) { s_log.push_back("vk " + std::to_string(vk)); }
void mouseAxis(int code, int value, void*) { s_log.push_back("mouse " + std::to_string(code) + "=" + std::to_string(value)); }
void joyAxis(int code, int value, void*) { s_log.push_back("joy " + std::to_string(code) + "=" + std::to_string(value)); }

struct Input : ::testing::Test {
    Input()
    {
        auto d = std::make_unique<cScriptedDevices>();
        // The raw pointer has to be taken before the move. It does not own the devices and must
        // not be used once the object handed to cInput is gone.
        devices = d.get();
        input = std::make_unique<cInput>(std::move(d));
        s_log.clear();
    }
    cScriptedDevices* devices;
    std::unique_ptr<cInput> input;
};

// The built-in < on pointers to unrelated functions has no specified result, so the addresses are
// compared as integers.
bool lessAddress(void (*a)(void*), void (*b)(void*))
{
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
}

} // namespace

TEST_F(Input, DispatchOrderWithinOneUpdate)
{
    input->addCharHandler(&charHandler, nullptr);
    input->addVirtualKeyHandler(&vkHandler, nullptr);
    // The codes show the layout: a key's release is its own number and its press is 256 higher, so
    // key 30 gives 30 and 286. Mouse button 0 is 512 released and 520 pressed.
    input->addKeyHandler(256 + 30, &keyHandler<1>, nullptr);  // A pressed
    input->addKeyHandler(30, &keyHandler<2>, nullptr);        // A released
    input->addKeyHandler(520, &keyHandler<3>, nullptr);       // left pressed
    input->addKeyHandler(512, &keyHandler<4>, nullptr);       // left released
    input->addKeyHandler(1056 + 2, &keyHandler<5>, nullptr);  // joystick button 2 pressed
    input->addKeyHandler(1100, &keyHandler<9>, nullptr);      // every button
    input->addMouseAxisHandler(&mouseAxis, nullptr);
    input->addJoystickAxisHandler(&joyAxis, nullptr);

    devices->joystickPresent = true;
    // The axes arrive as 1088 plus their index, and all eight are expected even at zero. Of the
    // hats only hats[1] is expected, as 1097.
    devices->joystickState.axes[0] = 100;
    devices->joystickState.hats[1] = 9000;
    devices->keyboard = {{30, true}, {30, false}};
    devices->mouse = {{0, true}};
    devices->joystick = {{2, true}};
    devices->dx = 5;
    devices->wheel = -120;
    input->pushChar('h');
    input->pushVirtualKey(72);
    // Asked for before update(), yet its two calls are expected after those of the real keyboard,
    // mouse and joystick events.
    input->emulateLeftClick();
    input->update();

    // The whole list is compared, so a call too many fails as surely as a wrong order. There is no
    // "mouse 529" entry because dy stayed at zero.
    const std::vector<std::string> expected = {
        "char 104", "vk 72",
        "key1", "key9", "key2", "key9",  // keyboard: code handlers, then every-button handlers
        "key3", "key9",                  // mouse
        "key5", "key9",                  // joystick
        "key3", "key4",                  // emulated click: 520 then 512, no every-button call
        "mouse 528=5", "mouse 530=-120",
        "joy 1088=100", "joy 1089=0", "joy 1090=0", "joy 1091=0", "joy 1092=0", "joy 1093=0",
        "joy 1094=0", "joy 1095=0", "joy 1097=9000",
    };
    EXPECT_EQ(s_log, expected);
    // The real left press has no release in the queue, and the emulated release that follows it
    // does not lift the touch.
    EXPECT_TRUE(input->isTouchDown());

    // The next update sees nothing queued: no mouse-axis call for a mouse at rest.
    s_log.clear();
    // Joystick axes are reported even at zero, so the log can only stay empty with the joystick
    // gone.
    devices->joystickPresent = false;
    input->update();
    EXPECT_TRUE(s_log.empty());
}

TEST_F(Input, HandlerListsAreSetsOrderedByAddress)
{
    // Only the addresses of these two matter, as instances to tell entries apart.
    int a = 0, b = 0;
    input->addKeyHandler(57, &keyHandler<1>, nullptr);
    input->addKeyHandler(57, &keyHandler<1>, nullptr);
    // An entry is the pair of function and instance, so this is a second entry beside the null
    // one. Within the same function the null instance is called first.
    input->addKeyHandler(57, &keyHandler<1>, &a);
    devices->keyboard = {{57, false}};
    input->update();
    EXPECT_EQ(s_log, (std::vector<std::string>{"key1", "key1*"})) << "duplicates collapse, instances count";

    input->removeKeyHandler(57, &keyHandler<1>, nullptr);
    input->removeKeyHandler(57, &keyHandler<1>, &a);
    s_log.clear();
    devices->keyboard = {{57, false}};
    input->update();
    EXPECT_TRUE(s_log.empty()) << "one removal takes the one entry away";

    // Called by ascending function address, whatever the order of adding.
    input->addKeyHandler(57, &keyHandler<7>, &b);
    input->addKeyHandler(57, &keyHandler<6>, &b);
    input->addKeyHandler(57, &keyHandler<8>, &b);
    // The linker decides where the functions land, so the expected order is worked out at run time
    // by sorting names along with addresses.
    std::vector<std::pair<void (*)(void*), std::string>> fns = {
        {&keyHandler<6>, "key6*"}, {&keyHandler<7>, "key7*"}, {&keyHandler<8>, "key8*"}};
    std::sort(fns.begin(), fns.end(), [](auto& x, auto& y) { return lessAddress(x.first, y.first); });
    s_log.clear();
    devices->keyboard = {{57, false}};
    input->update();
    EXPECT_EQ(s_log, (std::vector<std::string>{fns[0].second, fns[1].second, fns[2].second}));
}

TEST_F(Input, RefusesCodesOutsideTheHandlerRangeAndIgnoresAxisCodes)
{
    input->addKeyHandler(-1, &keyHandler<1>, nullptr);
    // 1100, the every-button code, is the highest one in use, so 1101 is the first beyond the
    // range.
    input->addKeyHandler(1101, &keyHandler<1>, nullptr);
    input->addKeyHandler(100000, &keyHandler<1>, nullptr);
    input->removeKeyHandler(-5, &keyHandler<1>, nullptr);
    input->clearKeyHandlers(5000);
    // Codes 528 and 1088 belong to the first mouse axis and the first joystick axis. Both devices
    // report below, and these key handlers must still stay silent.
    input->addKeyHandler(528, &keyHandler<2>, nullptr);
    input->addKeyHandler(1088, &keyHandler<2>, nullptr);
    // A null function must not be called when key 12 is released below.
    input->addKeyHandler(12, nullptr, nullptr);
    EXPECT_FALSE(input->isKeyDown(-1));
    // Key states cover 0 to 255. The 256 offset for presses belongs to handler codes, not to this
    // query.
    EXPECT_FALSE(input->isKeyDown(256));
    devices->dx = 3;
    devices->joystickPresent = true;
    devices->keyboard = {{12, false}};
    input->update();
    EXPECT_TRUE(s_log.empty());
}

TEST_F(Input, CharacterQueueHoldsAtMost1024PerFrame)
{
    input->addCharHandler(&charHandler, nullptr);
    // 1024 times 'a' (97), then one 'Z' (90). A last entry of 97 shows that the newest character
    // is dropped, not the oldest.
    for (int i = 0; i < 1025; ++i)
        input->pushChar(uint16_t(i == 1024 ? 'Z' : 'a'));
    input->update();
    ASSERT_EQ(s_log.size(), 1024u);
    EXPECT_EQ(s_log.back(), "char 97") << "the 1025th character is dropped";

    // A full virtual-key queue still records that a key was typed.
    for (int i = 0; i < 1100; ++i)
        input->pushVirtualKey(65);
    // Typed keys become visible only with the next update(), and then for that one frame.
    EXPECT_FALSE(input->wasKeyTyped());
    input->update();
    EXPECT_TRUE(input->wasKeyTyped());
    input->update();
    EXPECT_FALSE(input->wasKeyTyped());
}

TEST_F(Input, TouchPositionGoesThroughThePointerMap)
{
    Vector2 pos;
    EXPECT_FALSE(input->getTouchPosition(0, &pos));
    devices->mouse = {{0, true}};
    input->update();
    EXPECT_FALSE(input->getTouchPosition(1, &pos));
    // A null position is accepted when the caller only wants to know whether the touch is held.
    EXPECT_TRUE(input->getTouchPosition(0, nullptr));

    // The map rewrites the point in place and returns whether it lies on the picture.
    cInput::setPointerMap([](Vector2& p) {
        p = Vector2(p.x / 1.5f, p.y / 1.5f);
        return true;
    });
    devices->cursorX = 100;
    devices->cursorY = 151;
    EXPECT_TRUE(input->getTouchPosition(0, &pos));
    // Fractions are cut off, not rounded: 100 / 1.5 is 66.67 and gives 66, and 151 / 1.5 is 100.67
    // and gives 100.
    EXPECT_EQ(pos.x, 66.0f);
    EXPECT_EQ(pos.y, 100.0f);
    cInput::setPointerMap(nullptr);

    // Right pressed while left is held ends the touch; releasing right keeps it ended.
    devices->mouse = {{1, true}, {1, false}};
    input->update();
    EXPECT_FALSE(input->isTouchDown());
}

// A picture 600 wide at x 100 of the window, at scale 1: the bars beside it
// are no part of the game.
TEST_F(Input, PressBesideThePictureIsNoTouchAndAHeldTouchStaysOnIt)
{
    // The clamp and the answer are separate: x = 50 becomes 0 and x = 750 becomes 599, and for
    // both the map returns false.
    cInput::setPointerMap([](Vector2& p) {
        const bool inside = p.x >= 100 && p.x < 700;
        p.x = std::clamp(p.x - 100, 0.f, 599.f);
        return inside;
    });
    Vector2 pos;
    devices->cursorX = 50;
    devices->cursorY = 20;
    devices->mouse = {{0, true}};
    input->update();
    EXPECT_FALSE(input->isTouchDown());
    EXPECT_FALSE(input->getTouchPosition(0, &pos));
    devices->mouse = {{0, false}};
    input->update();

    devices->cursorX = 150;
    devices->mouse = {{0, true}};
    input->update();
    ASSERT_TRUE(input->getTouchPosition(0, &pos));
    EXPECT_EQ(pos.x, 50.0f);
    devices->cursorX = 750; // dragged onto the right bar
    // The map returns false for 750, but that matters only when a touch begins. One already held
    // goes on and gets the clamped position.
    ASSERT_TRUE(input->getTouchPosition(0, &pos));
    EXPECT_EQ(pos.x, 599.0f);
    EXPECT_EQ(pos.y, 20.0f);
    cInput::setPointerMap(nullptr);
}

// Screens poll the touch once a frame, so a click pressed and released between
// two frames is seen down for exactly one frame.
TEST_F(Input, AQuickClickIsDownForOneFrame)
{
    devices->mouse = {{0, true}, {0, false}};
    input->update();
    EXPECT_TRUE(input->isTouchDown());
    EXPECT_TRUE(input->getTouchPosition(0, nullptr));
    // No new event is needed: the release held back for one frame takes effect in this update.
    input->update();
    EXPECT_FALSE(input->isTouchDown());

    // Released, pressed again and released: one more frame down, then up.
    devices->mouse = {{0, true}};
    input->update();
    // The touch is already down here. The release and new press within one update must still leave
    // it down for this frame, with the last release showing in the next.
    devices->mouse = {{0, false}, {0, true}, {0, false}};
    input->update();
    EXPECT_TRUE(input->isTouchDown());
    input->update();
    EXPECT_FALSE(input->isTouchDown());

    // A press after the quick click in the same frame stays down.
    devices->mouse = {{0, true}, {0, false}, {0, true}};
    input->update();
    // A second update with no events, because a release wrongly kept from the quick click would
    // only show up here.
    input->update();
    EXPECT_TRUE(input->isTouchDown());
    devices->mouse = {{0, false}};
    input->update();
    EXPECT_FALSE(input->isTouchDown());

    // A right button within the click still ends the touch at once.
    devices->mouse = {{0, true}, {1, true}, {0, false}};
    input->update();
    EXPECT_FALSE(input->isTouchDown());
}

TEST_F(Input, WheelResetComesBeforeTheFramesOwnWheel)
{
    input->addMouseAxisHandler(&mouseAxis, nullptr);
    // The reset arrives as a wheel value of 0. Coming after the frame's own 240, it would wipe
    // that out for a handler that stores the last value.
    input->requestWheelReset();
    devices->wheel = 240;
    input->update();
    EXPECT_EQ(s_log, (std::vector<std::string>{"mouse 530=0", "mouse 530=240"}));
}

TEST_F(Input, KeyboardStateIsReadOncePerFrame)
{
    devices->keyState[30] = 0x80;
    EXPECT_TRUE(input->isKeyDown(30));
    devices->keyState[30] = 0;
    // The table changed after the first query, but the answer stays the same until update() starts
    // a new frame.
    EXPECT_TRUE(input->isKeyDown(30)) << "same frame, same state";
    EXPECT_EQ(devices->stateReads, 1);
    input->update();
    EXPECT_FALSE(input->isKeyDown(30));
}

// A key's state is read once a frame, so a tap pressed and let go between
// two frames is only in the keyboard's reports: it counts as a press for
// exactly the next frame.
TEST_F(Input, AKeyPressCountsForTheNextFrameEvenWhenLetGoBeforeIt)
{
    struct sCase {
        const char* what;
        std::deque<ButtonEvent> reports;
        bool pressed; // key 57 pressed in this frame
    };
    // The cases share one cInput and run in order, one update() each, so they depend on the ones
    // before: "still held" needs the press left open by "pressed and held".
    const sCase cases[] = {
        {"nothing reported", {}, false},
        {"pressed and held", {{57, true}}, true},
        {"still held: no new press", {}, false},
        {"let go", {{57, false}}, false},
        {"a tap within one frame", {{57, true}, {57, false}}, true},
        {"the frame after the tap", {}, false},
        {"another key", {{30, true}, {30, false}}, false},
        {"two taps in one frame count as one press", {{57, true}, {57, false}, {57, true}, {57, false}}, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        devices->keyboard = c.reports;
        input->update();
        EXPECT_EQ(input->wasKeyPressed(57), c.pressed);
        // keyState stays all zero in this test, so the presses can only have come from the queued
        // reports.
        EXPECT_FALSE(input->isKeyDown(57)) << "the state never saw it";
    }
    EXPECT_FALSE(input->wasKeyPressed(-1));
    EXPECT_FALSE(input->wasKeyPressed(256));
}

TEST_F(Input, LostDeviceIsAcquiredAgainAndDeliversNextTime)
{
    input->addKeyHandler(256 + 1, &keyHandler<1>, nullptr);
    devices->acquired = false;
    devices->keyboard = {{1, true}};
    input->update();
    // The first read answers NotAcquired and leaves the report queued. The update acquires the
    // device again, and the same report comes through on the next one.
    EXPECT_TRUE(s_log.empty());
    EXPECT_GE(devices->acquires, 1);
    input->update();
    EXPECT_EQ(s_log, (std::vector<std::string>{"key1"}));
}

TEST_F(Input, HandlersChangedDuringDispatchTakeEffectNextUpdate)
{
    // Static because remover is a plain function and a local struct cannot use the test's ordinary
    // local variables.
    static cInput* s_input;
    s_input = input.get();
    struct Local {
        static void remover(void*)
        {
            s_log.push_back("remover");
            s_input->removeKeyHandler(2, &keyHandler<1>, nullptr);
            s_input->removeKeyHandler(2, &Local::remover, nullptr);
        }
    };
    input->addKeyHandler(2, &Local::remover, nullptr);
    input->addKeyHandler(2, &keyHandler<1>, nullptr);
    devices->keyboard = {{2, false}};
    input->update();
    // Only the count is checked, since the handlers' addresses decide which of the two runs first.
    EXPECT_EQ(s_log.size(), 2u) << "both were gathered before either ran";
    s_log.clear();
    devices->keyboard = {{2, false}};
    input->update();
    EXPECT_TRUE(s_log.empty());
}

TEST_F(Input, KeyNamesAndOtherQueries)
{
    EXPECT_EQ(input->getKeyName(38), "L");
    // A code without a name gives an empty string.
    EXPECT_EQ(input->getKeyName(84), "");
    EXPECT_EQ(input->getKeyName(56), "L Menu");
    EXPECT_EQ(input->getKeyName(184), "R Alt");
    EXPECT_EQ(input->getKeyName(179), "NumPad .");
    // There is no cursor until restoreCursor() fetches the one the devices supply.
    EXPECT_EQ(input->getCursor(), nullptr);
    input->restoreCursor();
    EXPECT_EQ(input->getCursor(), &devices->cursorX);
    // Asked for while no joystick is present, and the flag stays off.
    input->setJoystickExclusive(true);
    EXPECT_FALSE(input->isJoystickExclusive());
    EXPECT_TRUE(input->getTextInput().empty());
}
