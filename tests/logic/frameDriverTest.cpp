/*
 * Checks which steps cLogic::update() takes in a frame, in what order, and how pausing, minimising
 * and a missing render callback change them. The services, the fake timer and the callbacks all
 * append to the same call list, so the order across them can be compared as one sequence. The
 * fixture registers the callbacks, and its frame() queues one key before the update so that the
 * input step leaves a mark as well. Deltas, total time and clock readings are made up, so those
 * results do not depend on the speed of the machine.
 */
#include "cInput.h"
#include "cLogic.h"
#include "cTimer.h"
#include "fakeServices.h"
#include "platform/inputDevices.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Callbacks and the fake timer reach the call list through this pointer, so it has to point at
// living services before a frame runs.
std::vector<std::string>* s_calls = nullptr;

class cFakeTime : public iTime {
public:
    float scaled = 0.25f;
    double total = 0.0;
    bool renderDue = false;
    void update() override
    {
        s_calls->push_back("timer");
        // Ten updates move the total time by about 0.5.
        total += 0.05;
    }
    void resetFrame() override {}
    float getScaledDelta() const override { return scaled; }
    float getDelta() const override { return scaled; }
    float getTimeScale() const override { return 1.0f; }
    void setTimeScale(float) override {}
    float getMinFps() const override { return 15.0f; }
    void setMinFps(float) override {}
    float getFps() const override { return 0.0f; }
    double getTotalTime() const override { return total; }
    // Asking takes the flag away, so setting it once allows one drawing and not one per frame.
    bool isRenderDue() override
    {
        const bool d = renderDue;
        renderDue = false;
        return d;
    }
    // Answers the previous value, not the one just set.
    bool setRenderDue(bool d) override
    {
        const bool p = renderDue;
        renderDue = d;
        return p;
    }
};

// Input devices that report nothing; the input's update is observed through
// a virtual-key handler fed by one queued key per frame.
class cQuietDevices : public platform::InputDevices {
public:
    bool acquire() override { return true; }
    bool unacquire() override { return true; }
    bool isAcquired() const override { return true; }
    platform::ReadResult readKeyboard(platform::ButtonEvent*, size_t& n) override
    {
        n = 0;
        return platform::ReadResult::Ok;
    }
    platform::ReadResult readMouseButtons(platform::ButtonEvent*, size_t& n) override
    {
        n = 0;
        return platform::ReadResult::Ok;
    }
    platform::ReadResult readMouseAxes(int& x, int& y, int& w) override
    {
        x = y = w = 0;
        return platform::ReadResult::Ok;
    }
    void discardMouseEvents() override {}
    bool hasJoystick() const override { return false; }
    platform::ReadResult readJoystickButtons(platform::ButtonEvent*, size_t& n) override
    {
        n = 0;
        return platform::ReadResult::Failed;
    }
    platform::ReadResult readJoystickState(platform::JoystickState&) override { return platform::ReadResult::Failed; }
    void readKeyboardState(uint8_t* s) override { std::fill(s, s + 256, 0); }
    void getCursorPosition(int& x, int& y) override { x = y = 0; }
    void* getSystemCursor() override { return nullptr; }
    void setSystemCursor(void*) override {}
};

void onVirtualKey(int, void*) { s_calls->push_back("input"); }
void onFrame() { s_calls->push_back("frame callback"); }
void onRender() { s_calls->push_back("render callback"); }
// Starts at a value that no frame passes on, so a callback that was not called would show.
float s_lastDelta = -1.0f;
void onUpdate(float dt)
{
    s_lastDelta = dt;
    s_calls->push_back("update callback");
}
// Keeps the value of each call in order, so two equal ones in a row count as two.
std::vector<bool> s_pauses;
void onPause(bool p) { s_pauses.push_back(p); }

class FrameDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_calls = &services.calls;
        input.addVirtualKeyHandler(&onVirtualKey, nullptr);
        logic.setFrameCallback(&onFrame);
        logic.setRenderCallback(&onRender);
        logic.setUpdateCallback(&onUpdate);
        logic.setPauseCallback(&onPause);
        s_pauses.clear();
    }
    void frame()
    {
        input.pushVirtualKey(65);
        logic.update();
    }

    // Members are built in this order and destroyed in reverse. The logic comes last so that the
    // services, timer and input it works with exist before it and outlive it.
    cRecordingServices services;
    cFakeTime time;
    cInput input{std::make_unique<cQuietDevices>()};
    cLogic logic{services};
};

} // namespace

TEST_F(FrameDriver, OneFrameRunsItsStepsInOrder)
{
    frame();
    const std::vector<std::string> expected = {"sockets", "cursor", "timer", "input", "views", "frame callback",
                                               "render callback", "present", "sound", "update callback", "flush"};
    EXPECT_EQ(services.calls, expected);
    EXPECT_EQ(s_lastDelta, 0.25f);
    // The services put (12, 34) into the position during the cursor step, and the logic must hand
    // that on.
    EXPECT_EQ(logic.getCursorPosition()->x, 12.0f);
}

TEST_F(FrameDriver, PausedFrameStillRendersAndUpdates)
{
    logic.setPause(true);
    logic.setPause(true);
    EXPECT_EQ(s_pauses, (std::vector<bool>{true, true})) << "every setPause reaches the callback";
    frame();
    // Compared with a running frame, just "views" and "frame callback" are missing; the update
    // callback still runs while paused.
    const std::vector<std::string> expected = {"sockets", "cursor", "timer", "input", "render callback",
                                               "present", "sound", "update callback", "flush"};
    EXPECT_EQ(services.calls, expected);
}

TEST_F(FrameDriver, MinimisedFrameOnlyFlushes)
{
    logic.setMinimized(true);
    frame();
    // The key queued by frame() leaves no "input" entry, so a minimised frame does not get as far
    // as the input step.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"sockets", "flush"}));

    services.calls.clear();
    logic.m_runInBackground = true;
    frame();
    EXPECT_EQ(services.calls.size(), 13u) << "running in the background runs the whole frame";
}

TEST_F(FrameDriver, WithoutRenderCallbackDrawsOnlyWhenTheTimerSaysSo)
{
    logic.setRenderCallback(nullptr);
    frame();
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "default frame"), 0);
    time.renderDue = true;
    frame();
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "default frame"), 1);
    // Counted over both frames: without a render callback nothing is presented, not even in the
    // frame that draws the default picture.
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "present"), 0);
}

TEST_F(FrameDriver, UpdatesPerSecondFallToZeroWhilePaused)
{
    // Ten frames take the fake total time from 0 to about 0.5, which gives the rate time to be
    // worked out; the second ten do the same for the paused state.
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_GT(logic.m_updatesPerSecond, 0.0f);
    logic.setPause(true);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(logic.m_updatesPerSecond, 0.0f);
}

TEST_F(FrameDriver, FrameTimesAreExactForLargeClockReadings)
{
    // Readings near 3e9 ms: converting each to float before subtracting
    // would lose the difference entirely.
    services.clock = {3000000001ull, 3000000004ull, 3000000011ull, 3000000013ull};
    frame();
    // Rendering lies between the second and third readings, 11 - 4 = 7. The update time is the
    // rest of the frame, (4 - 1) + (13 - 11) = 5. Floats near 3e9 are 256 apart, so all four
    // readings would turn into the same float.
    EXPECT_EQ(logic.m_renderTimeMs, 7.0f);
    EXPECT_EQ(logic.m_updateTimeMs, 5.0f);
}

namespace {
// Reports key 183 as released on each read, so any input update would trigger a handler registered
// for it.
class cSysRqDevices : public cQuietDevices {
public:
    platform::ReadResult readKeyboard(platform::ButtonEvent* out, size_t& n) override
    {
        out[0] = {183, false};
        n = 1;
        return platform::ReadResult::Ok;
    }
};
} // namespace

TEST(FrameDriverKeys, SysRqReleaseTakesAScreenshot)
{
    cRecordingServices services;
    s_calls = &services.calls;
    cInput input(std::make_unique<cSysRqDevices>());
    {
        cLogic logic(services);
        logic.update();
        EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "screenshot"), 1);
    }
    // The frame driver takes its keys away again.
    services.calls.clear();
    // The devices report the same release again while the logic is already gone. An empty list
    // shows that its handler went with it.
    input.update();
    EXPECT_TRUE(services.calls.empty());
}
