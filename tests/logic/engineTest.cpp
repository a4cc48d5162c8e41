/*
 * Builds, runs and tears down an engine over recording services, and compares what the services
 * were asked with what is expected. A test drives the engine through its constructor, run() or
 * handleEvent(), then looks at the recorded call list, the fields of the services or counters
 * bumped by callbacks. The engine instance and the quit request are process-wide, so an engine
 * ends with its test body or an inner block, and a test that depends on the quit request clears it
 * first. Pause and minimise events act on a cLogic, so the tests about them build one on the same
 * services after the engine.
 */
#include "cEngine.h"
#include "cLogic.h"
#include "fakeServices.h"
#include "platform/events.h"
#include "platformHelpers.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Engine;

namespace {

// Keeps the calls that start with the prefix, in recorded order, and cuts the prefix off: with
// "create ", "create window" becomes "window" and "destroy window" is dropped. Searching backwards
// from position 0 can match only at the very start, so the prefix further inside a call does not
// count.
std::vector<std::string> withPrefix(const std::vector<std::string>& calls, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c.substr(prefix.size()));
    return out;
}

sEngineParams testParams()
{
    sEngineParams params;
    params.m_singleInstance = false;
    return params;
}

} // namespace

TEST(Engine, CreatesAndDestroysServicesInTheirOrder)
{
    // Declared outside the inner block because the engine's destructor still records its destroy
    // calls here.
    cRecordingServices services;
    sEngineParams params = testParams();
    {
        cEngine engine(params, services);
        EXPECT_EQ(iEngine::getInstance(), &engine);
        // The recording services store their own address as the window, so that address must come
        // back both from the engine and in the caller's params.
        EXPECT_EQ(engine.getHWND(), &services) << "the window is written back";
        EXPECT_EQ(params.m_hWnd, &services);
    }
    EXPECT_EQ(iEngine::getInstance(), nullptr);
    const std::vector<std::string> created = {
        "file manager", "resource manager", "constants", "settings", "window", "graphics", "input",
        "timer", "sound manager", "logic", "string manager", "store", "achievements", "report hub"};
    // Teardown is not the plain reverse of creation: logic goes before the string manager, the
    // store, achievements and report hub follow the file manager, and the window goes last.
    const std::vector<std::string> destroyed = {
        "logic", "string manager", "sound manager", "timer", "input", "graphics", "settings",
        "constants", "resource manager", "file manager", "store", "achievements", "report hub", "window"};
    EXPECT_EQ(withPrefix(services.calls, "create "), created);
    EXPECT_EQ(withPrefix(services.calls, "destroy "), destroyed);
}

TEST(Engine, NoSoundFlagLeavesTheSoundManagerOutAndSettingsStillLast)
{
    cRecordingServices services;
    sEngineParams params = testParams();
    params.m_noSound = true;
    { cEngine engine(params, services); }
    const auto created = withPrefix(services.calls, "create ");
    EXPECT_EQ(std::count(created.begin(), created.end(), "sound manager"), 0);
    const auto destroyed = withPrefix(services.calls, "destroy ");
    EXPECT_EQ(std::count(destroyed.begin(), destroyed.end(), "sound manager"), 0);
    // A full start creates 14 services, so 13 shows that nothing else was dropped along with the
    // sound manager.
    EXPECT_EQ(created.size(), 13u);
}

TEST(Engine, SuppliedWindowIsNotCreated)
{
    cRecordingServices services;
    sEngineParams params = testParams();
    int window = 0;
    // A handle that is already set keeps the engine from creating a window; just the address of
    // the int is used.
    params.m_hWnd = &window;
    {
        cEngine engine(params, services);
        EXPECT_EQ(engine.getHWND(), &window);
    }
    const auto created = withPrefix(services.calls, "create ");
    EXPECT_EQ(std::count(created.begin(), created.end(), "window"), 0);
}

namespace {

// Fails at the graphics step before the base class records it or marks it as created, so graphics
// appears in neither the create nor the destroy calls.
class cThrowingServices : public cRecordingServices {
public:
    void create(eService s, sEngineParams& params, const std::string& base) override
    {
        if (s == eService::Graphics)
            throw "Can't create Direct3D.";
        cRecordingServices::create(s, params, base);
    }
};

// Its address doubles as the user pointer, which lets both callbacks check that the engine hands
// the pointer through.
int s_startCalls = 0;
int s_exitCalls = 0;
// Asks to quit from inside the start callback, so run() comes to an end without any event being
// sent.
bool startAndQuit(void* user)
{
    ++s_startCalls;
    EXPECT_EQ(user, &s_startCalls);
    Engine::quit();
    return true;
}
bool exitCallback(void* user)
{
    ++s_exitCalls;
    EXPECT_EQ(user, &s_startCalls);
    return false;
}

} // namespace

TEST(Engine, FailedStartTakesDownWhatWasBuilt)
{
    cThrowingServices services;
    sEngineParams params = testParams();
    // The destructor of an object whose constructor throws does not run, so the destroy calls
    // checked below must come from the constructor's own handling of the failure. The thrown
    // literal has to come through as a const char*.
    EXPECT_THROW(cEngine engine(params, services), const char*);
    EXPECT_EQ(iEngine::getInstance(), nullptr);
    EXPECT_EQ(withPrefix(services.calls, "destroy "),
              (std::vector<std::string>{"settings", "constants", "resource manager", "file manager", "window"}));
}

TEST(Engine, RunCallsStartThenExitOnQuitAndAnswersTheExitResult)
{
    cRecordingServices services;
    sEngineParams params = testParams();
    params.m_onStart = &startAndQuit;
    params.m_onExit = &exitCallback;
    params.m_userData = &s_startCalls;
    // The counters outlive the test, so a repeated run would otherwise start from the old counts.
    s_startCalls = s_exitCalls = 0;
    cEngine engine(params, services);
    EXPECT_FALSE(engine.run());
    EXPECT_EQ(s_startCalls, 1);
    EXPECT_EQ(s_exitCalls, 1);
}

namespace {
int s_closeAsked = 0;
void askExit(void*) { ++s_closeAsked; }
} // namespace

TEST(Engine, CloseRequestAsksTheApplicationAndDoesNotQuit)
{
    cRecordingServices services;
    sEngineParams params = testParams();
    cEngine engine(params, services);
    // An earlier test may have left a quit request behind, and it would make the check after the
    // close event fail.
    clearQuitRequest();

    platform::Event close;
    close.type = platform::EventType::CloseRequested;
    engine.setCloseHandler(&askExit, nullptr);
    s_closeAsked = 0;
    engine.handleEvent(close);
    EXPECT_EQ(s_closeAsked, 1);
    EXPECT_FALSE(isQuitRequested());

    // Without a handler a close request ends the program.
    engine.setCloseHandler(nullptr, nullptr);
    engine.handleEvent(close);
    EXPECT_TRUE(isQuitRequested());
    clearQuitRequest();
}

// Each row gives a starting state, one event and the outcome. The windowed-only setting blocks
// going to fullscreen but not leaving it, and the fit check applies to Alt+Enter alone: with fits
// false, Alt+Enter changes nothing while maximise still goes fullscreen.
TEST(Engine, FullscreenRules)
{
    struct Case {
        const char* name;
        bool onlyWindowed, fullscreen, fits, maximize;
        bool expectFullscreen, expectModeChange;
    };
    const Case cases[] = {
        {"Alt+Enter windowed to fullscreen", false, false, true, false, true, true},
        {"Alt+Enter back to a window", false, true, true, false, false, true},
        {"Alt+Enter does nothing when the window does not fit", false, false, false, false, false, false},
        {"Alt+Enter only windowed while windowed", true, false, true, false, false, false},
        {"Alt+Enter only windowed while fullscreen", true, true, true, false, false, true},
        {"maximise skips the fit check", false, false, false, true, true, true},
        {"maximise with only windowed", true, false, true, true, false, false},
        {"maximise while fullscreen", false, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        cRecordingServices services;
        sEngineParams params = testParams();
        cEngine engine(params, services);
        // Creating the engine recorded calls of its own; from here on the list holds what the
        // event causes.
        services.calls.clear();
        services.onlyWindowed = c.onlyWindowed;
        services.fullscreen = c.fullscreen;
        services.fits = c.fits;
        platform::Event e;
        if (c.maximize) {
            e.type = platform::EventType::Maximized;
        } else {
            e.type = platform::EventType::SysKeyDown;
            e.virtualKey = 0x0D;
        }
        engine.handleEvent(e);
        EXPECT_EQ(services.fullscreen, c.expectFullscreen) << c.name;
        // The setting alone could flip without the display following, so the request is counted
        // too and must come exactly once.
        EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "mode change"), c.expectModeChange ? 1 : 0)
            << c.name;
    }
}

TEST(Engine, FocusAndMinimiseDriveThePauseAndTheSound)
{
    cRecordingServices services;
    sEngineParams params = testParams();
    cEngine engine(params, services);
    // The engine is not handed this object, yet its events must reach it. Being declared later, it
    // is also destroyed before the engine.
    cLogic logic(services);
    services.calls.clear();

    platform::Event e;
    e.type = platform::EventType::FocusLost;
    engine.handleEvent(e);
    EXPECT_TRUE(logic.isPaused());
    EXPECT_EQ(services.calls.back(), "sound paused");

    e.type = platform::EventType::Minimized;
    engine.handleEvent(e);
    EXPECT_TRUE(logic.isMinimized());

    e.type = platform::EventType::Restored;
    engine.handleEvent(e);
    EXPECT_FALSE(logic.isMinimized());

    e.type = platform::EventType::FocusGained;
    engine.handleEvent(e);
    EXPECT_FALSE(logic.isPaused());
    EXPECT_EQ(services.calls.back(), "sound resumed");

    // Running in the background keeps the sound playing when focus goes.
    logic.m_runInBackground = true;
    // Emptied so that even one more "sound paused" from the next focus loss would show.
    services.calls.clear();
    e.type = platform::EventType::FocusLost;
    engine.handleEvent(e);
    EXPECT_TRUE(services.calls.empty());
}

namespace {

// Counts loop passes while minimised and ends the run after a few.
class cPassCounter : public cRecordingServices {
public:
    std::vector<std::chrono::steady_clock::time_point> passes;
    // Serves as a pass counter because a minimised frame still updates the sockets. The tenth pass
    // asks to quit, which is what ends run().
    void updateSockets() override
    {
        passes.push_back(std::chrono::steady_clock::now());
        if (passes.size() == 10)
            Engine::quit();
    }
};

// The start callback is a plain function without access to the test's locals, so the test sets
// this pointer before run().
cLogic* s_minimizedLogic = nullptr;
bool minimizeOnStart(void*)
{
    s_minimizedLogic->setMinimized(true);
    return true;
}

} // namespace

TEST(Engine, MinimisedLoopWaitsInsteadOfSpinning)
{
    cPassCounter services;
    sEngineParams params = testParams();
    params.m_onStart = &minimizeOnStart;
    cEngine engine(params, services);
    cLogic logic(services);
    s_minimizedLogic = &logic;
    engine.run();
    // Reading front() and back() needs a filled vector, so a wrong count ends the test here.
    ASSERT_EQ(services.passes.size(), 10u);
    // A spinning loop comes round in microseconds; a waiting one in milliseconds.
    const auto span = services.passes.back() - services.passes.front();
    // Ten passes have nine gaps between them, and at least 1 ms for each gives 9 ms. There is no
    // upper bound, since a busy machine may take longer.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(span).count(), 9 * 1);
}
