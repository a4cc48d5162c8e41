// Real X input (xdotool under Xvfb) reaching the input's handlers through the
// window, the event translation and the platform devices.
#include "cInput.h"
#include "platform/events.h"
#include "platform/window.h"
#include "privateDisplay.h"
#include "sEngineParams.h"
#include "xCloseRequest.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// The handlers are plain functions, so what they receive is gathered in these variables. They
// outlive a single test, and a later test has to clear the ones it compares.
std::vector<int> s_codes;
std::vector<int> s_chars;
std::vector<int> s_virtualKeys;

// The instance pointer is not an address here: each registration passes its own code cast to a
// pointer, and casting it back tells which registration fired.
void onCode(void* instance) { s_codes.push_back(int(reinterpret_cast<intptr_t>(instance))); }
void onChar(int c, void*) { s_chars.push_back(c); }
void onVirtualKey(int vk, void*) { s_virtualKeys.push_back(vk); }

bool contains(const std::vector<int>& v, int x)
{
    return std::find(v.begin(), v.end(), x) != v.end();
}

} // namespace

TEST(InputEndToEnd, RealKeysAndClicksReachTheHandlers)
{
    cPrivateDisplay display;
    if (!display.isRunning())
        GTEST_SKIP() << "needs Xvfb";
    std::string error;
    const std::string title = "qm-input-e2e-" + std::to_string(getpid());
    auto window = platform::Window::create(title, error);
    ASSERT_TRUE(window) << error;
    // xdotool can only reach a real X window, so any other video driver would make the rest of the
    // test meaningless.
    ASSERT_EQ(platform::videoDriverName(), "x11");
    window->show();

    const unsigned long xid = x11WindowId(window->native());
    ASSERT_NE(xid, 0u);

    sEngineParams params;
    params.m_hWnd = window->native();
    cInput input(params);
    // For key A, whose scan code is 30, 256 + 30 reports the press and 30 the release. The mouse
    // button follows the same pattern with 520 and 512.
    for (int code : {256 + 30, 30, 520, 512})
        input.addKeyHandler(code, &onCode, reinterpret_cast<void*>(intptr_t(code)));
    input.addCharHandler(&onChar, nullptr);
    input.addVirtualKeyHandler(&onVirtualKey, nullptr);

    const std::string id = std::to_string(xid);
    // The script runs in the background so that the loop below can handle events while the keys
    // are being sent. Shift comes last and stays down, which marks the end of the input.
    const std::string script = "(sleep 0.3; xdotool windowfocus --sync " + id +
                               "; sleep 0.2; xdotool key a; xdotool mousemove --window " + id +
                               " 100 100 click 1; xdotool type hi; xdotool key BackSpace; xdotool keydown shift) "
                               ">/dev/null 2>&1 &";
    // A zero status only shows that the shell launched the background job, not that xdotool
    // succeeded.
    ASSERT_EQ(std::system(script.c_str()), 0);

    bool shiftSeen = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        platform::Event e;
        while (platform::pollEvent(e)) {
            // Devices are acquired when focus arrives, while key and character events are handed
            // on by hand, as the input takes them from its owner.
            if (e.type == platform::EventType::FocusGained)
                input.acquire();
            else if (e.type == platform::EventType::KeyDown)
                input.pushVirtualKey(e.virtualKey);
            else if (e.type == platform::EventType::Char)
                input.pushChar(e.character);
        }
        input.update();
        // 42 is left Shift. Seeing it held is not enough to stop: the Backspace character (8) must
        // have been delivered too, otherwise the loop goes on until the deadline.
        if (input.isKeyDown(42)) {
            shiftSeen = true;
            if (contains(s_chars, 8))
                break;
        }
        SDL_Delay(5);
    }
    std::system(("xdotool keyup shift >/dev/null 2>&1"));

    EXPECT_TRUE(shiftSeen) << "a held key shows in the keyboard state";
    // An exact list works because h, i, Backspace and Shift have no handler registered for their
    // codes.
    EXPECT_EQ(s_codes, (std::vector<int>{256 + 30, 30, 520, 512}));
    EXPECT_EQ(s_chars, (std::vector<int>{'a', 'h', 'i', 8}));
    EXPECT_TRUE(contains(s_virtualKeys, 'A'));
    EXPECT_TRUE(contains(s_virtualKeys, 'H'));
    EXPECT_TRUE(contains(s_virtualKeys, 8));
}

namespace {

// Code and value of each axis report, in the order of arrival.
std::vector<std::pair<int, int>> s_axes;
void onJoystickAxis(int code, int value, void*) { s_axes.emplace_back(code, value); }

} // namespace

TEST(InputEndToEnd, GameControllerButtonsAxesAndHats)
{
    cPrivateDisplay display;
    if (!display.isRunning())
        GTEST_SKIP() << "needs Xvfb";
    std::string error;
    auto window = platform::Window::create("qm-joystick", error);
    ASSERT_TRUE(window) << error;
    window->show();
    const unsigned long xid = x11WindowId(window->native());
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + std::to_string(xid) + " >/dev/null 2>&1").c_str()), 0);

    sEngineParams params;
    params.m_hWnd = window->native();
    cInput input(params);
    // Drops what the keyboard test may have left behind when both run in one process.
    s_codes.clear();
    // Button 1 reports its press as 1056 + 1 and its release as 1024 + 1.
    input.addKeyHandler(1056 + 1, &onCode, reinterpret_cast<void*>(intptr_t(1057)));
    input.addKeyHandler(1024 + 1, &onCode, reinterpret_cast<void*>(intptr_t(1025)));
    input.addKeyHandler(1100, &onCode, reinterpret_cast<void*>(intptr_t(1100)));
    input.addJoystickAxisHandler(&onJoystickAxis, nullptr);

    // Attaches a software controller with 2 axes, 4 buttons and 1 hat, so no hardware is needed. A
    // negative index means failure.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);

    // Polls for at least 100 ms (50 rounds of 2 ms) so that SDL can pass on device changes. It
    // does not call input.update(), so the changes wait for the next update.
    auto pump = [&] {
        for (int i = 0; i < 50; ++i) {
            platform::Event e;
            while (platform::pollEvent(e))
                if (e.type == platform::EventType::FocusGained)
                    input.acquire();
            SDL_Delay(2);
        }
    };
    pump();
    input.acquire();
    input.update();
    ASSERT_TRUE(input.hasJoystick());

    // The update above may already have reported axes, and the count below must cover one update
    // only.
    s_axes.clear();
    SDL_JoystickSetVirtualAxis(joystick, 0, 16000);
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_RIGHT);
    SDL_JoystickSetVirtualButton(joystick, 1, SDL_PRESSED);
    pump();
    // The press was pumped first: SDL picks up the virtual state when it updates, so a press and
    // release set back to back would cancel out.
    SDL_JoystickSetVirtualButton(joystick, 1, SDL_RELEASED);
    pump();
    input.update();

    // Both button changes must survive until the single update, so reading just the final state
    // would miss the press. The hat moves once, yet 1100 is expected twice, after the press and
    // after the release.
    EXPECT_EQ(s_codes, (std::vector<int>{1057, 1100, 1025, 1100}));
    ASSERT_EQ(s_axes.size(), 9u);
    // Nine reports run from code 1088 for the first axis to 1096 for the hat, where right reads as
    // 9000.
    EXPECT_EQ(s_axes[0], std::make_pair(1088, 16000));
    EXPECT_EQ(s_axes[8], std::make_pair(1096, 9000));

    // The handle is closed before its device is detached.
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
}
