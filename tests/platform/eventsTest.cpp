/*
 * Checks how SDL events become the platform layer's own events. The tests push hand-made SDL
 * events into SDL's queue, then drain the translated ones through platform::pollEvent and compare
 * types, key codes and characters in order. The fixture brings up only SDL's event subsystem, so
 * no window or display is needed, and each test must empty the queue before it judges the result.
 * The key tables are pure lookups and are tested without the fixture.
 */
#include "platform/events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

using platform::Event;
using platform::EventType;

namespace {

struct Events : ::testing::Test {
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // The modifier travels inside the event itself, so a test sets Ctrl or Alt without touching
    // SDL's global keyboard state.
    static void pushKey(SDL_Scancode sc, Uint16 mod, bool repeat = false)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    static void pushText(const char* utf8)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        // The text field is a fixed array inside the event, so the copy is bounded by its size and
        // always terminated.
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        SDL_PushEvent(&e);
    }
    static void pushWindow(SDL_WindowEventID id)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        SDL_PushEvent(&e);
    }
    // Polls until nothing is left, because one SDL event can give several translated ones, or
    // none.
    static std::vector<Event> drain()
    {
        std::vector<Event> out;
        Event e;
        while (platform::pollEvent(e))
            out.push_back(e);
        return out;
    }
};

} // namespace

TEST_F(Events, KeyDownCarriesVirtualKeysAndTheControlCharactersTheGameNeeds)
{
    struct Case {
        SDL_Scancode sc;
        Uint16 mod;
        int vk;
        int character; // 0: none
    };
    // Control characters are expected straight from the key press: Ctrl+N gives 14, since 'N' is
    // 78 and 78 - 64 = 14.
    const Case cases[] = {
        {SDL_SCANCODE_BACKSPACE, 0, 8, 8},
        {SDL_SCANCODE_ESCAPE, 0, 27, 27},
        {SDL_SCANCODE_RETURN, 0, 13, 13},
        {SDL_SCANCODE_TAB, 0, 9, 9},
        {SDL_SCANCODE_N, KMOD_LCTRL, 'N', 14},
        {SDL_SCANCODE_A, 0, 'A', 0},  // its character comes as text
        {SDL_SCANCODE_LEFT, 0, 0x25, 0},
        {SDL_SCANCODE_F1, 0, 0x70, 0},
        {SDL_SCANCODE_KP_5, 0, 0x65, 0},
    };
    for (const Case& c : cases) {
        pushKey(c.sc, c.mod);
        const auto events = drain();
        // Stops the test before events[0] is read from an empty list.
        ASSERT_GE(events.size(), 1u) << c.vk;
        EXPECT_EQ(events[0].type, EventType::KeyDown) << c.vk;
        EXPECT_EQ(events[0].virtualKey, c.vk);
        if (c.character) {
            ASSERT_EQ(events.size(), 2u) << c.vk;
            EXPECT_EQ(events[1].type, EventType::Char);
            EXPECT_EQ(events[1].character, c.character);
        } else {
            EXPECT_EQ(events.size(), 1u) << c.vk;
        }
    }
}

TEST_F(Events, AltCombinationsAndF10AreSystemKeys)
{
    pushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
    pushKey(SDL_SCANCODE_F10, 0);
    pushKey(SDL_SCANCODE_LALT, 0);
    const auto events = drain();
    // Exactly three events also proves that Alt+Return adds no Char event, unlike plain Return.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, EventType::SysKeyDown);
    EXPECT_EQ(events[0].virtualKey, 13);
    EXPECT_EQ(events[1].type, EventType::SysKeyDown);
    EXPECT_EQ(events[1].virtualKey, 0x79);
    EXPECT_EQ(events[2].virtualKey, 0x12);
}

TEST_F(Events, TextBecomesUtf16Units)
{
    pushText("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a, e-acute, euro, an emoji
    pushText("\xFF\xC3");                               // malformed: nothing
    const auto events = drain();
    std::vector<int> units;
    for (const Event& e : events) {
        EXPECT_EQ(e.type, EventType::Char);
        units.push_back(e.character);
    }
    // The emoji is U+1F600, beyond 16 bits, so it arrives as two units: 0x1F600 - 0x10000 =
    // 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00.
    EXPECT_EQ(units, (std::vector<int>{0x61, 0xE9, 0x20AC, 0xD83D, 0xDE00}));
}

TEST_F(Events, WindowEventsQuitAndTermination)
{
    pushWindow(SDL_WINDOWEVENT_CLOSE);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    pushWindow(SDL_WINDOWEVENT_MAXIMIZED);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindow(SDL_WINDOWEVENT_EXPOSED);
    platform::postQuit();
    std::vector<EventType> types;
    for (const Event& e : drain())
        types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<EventType>{EventType::CloseRequested, EventType::FocusLost, EventType::Minimized,
                                             EventType::Restored, EventType::Maximized, EventType::FocusGained,
                                             EventType::Exposed, EventType::Quit}));

    // The handlers must be in place before the raise, as the default action of SIGTERM would end
    // the test process.
    platform::installTerminationHandlers();
    std::raise(SIGTERM);
    Event e;
    ASSERT_TRUE(platform::waitEvent(e, 10));
    EXPECT_EQ(e.type, EventType::Terminate);
    EXPECT_FALSE(platform::pollEvent(e)) << "reported once";
}

TEST(KeyTables, ScanCodesAndVirtualKeys)
{
    EXPECT_EQ(platform::scanCodeFromScancode(SDL_SCANCODE_A), 30);
    EXPECT_EQ(platform::scanCodeFromScancode(SDL_SCANCODE_L), 38);
    EXPECT_EQ(platform::scanCodeFromScancode(SDL_SCANCODE_ESCAPE), 1);
    EXPECT_EQ(platform::scanCodeFromScancode(SDL_SCANCODE_LALT), 56);
    EXPECT_EQ(platform::scanCodeFromScancode(SDL_SCANCODE_RALT), 184);
    EXPECT_EQ(platform::scanCodeFromScancode(SDL_SCANCODE_PRINTSCREEN), 183);
    EXPECT_EQ(platform::scanCodeFromScancode(SDL_SCANCODE_UP), 200);
    EXPECT_EQ(platform::scanCodeFromScancode(SDL_SCANCODE_KP_ENTER), 156);
    EXPECT_EQ(platform::virtualKeyFromScancode(SDL_SCANCODE_0), '0');
    EXPECT_EQ(platform::virtualKeyFromScancode(SDL_SCANCODE_DELETE), 0x2E);
    // Covers every scancode, including those without a key, so that a result can index a 256-entry
    // table.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        const int code = platform::scanCodeFromScancode(sc);
        EXPECT_TRUE(code >= 0 && code <= 255) << sc;
    }
}
