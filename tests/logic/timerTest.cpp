/*
 * Drives cTimer with a clock moved by hand, so frame lengths, sleeps and yields come out as exact
 * numbers. A case builds the timer from a minimum and a maximum frame rate, moves the clock, calls
 * update() and reads the result. The timer goes on reading the clock object it was given, so the
 * clock is declared first and outlives it.
 */
#include "cTimer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

// A clock that moves only when told to, or by the time the timer sleeps.
class cFakeClock : public cTimer::iClock {
public:
    // Milliseconds. The start is not zero, so a total counted from zero would show: 500 ms must
    // give 0.5 s, not 1.5.
    uint64_t time = 1000;
    std::vector<uint32_t> sleeps;
    int yields = 0;
    uint64_t now() override { return time; }
    void sleep(uint32_t ms) override
    {
        sleeps.push_back(ms);
        time += ms;
    }
    void yield() override { ++yields; }
};

} // namespace

TEST(Timer, SleepsToHoldTheMaximumFrameRate)
{
    cFakeClock clock;
    cTimer timer(15.0f, 100.0f, clock);
    // 100 frames a second means at least 10 ms a frame: 3 have passed, 7 are slept, and the delta
    // includes the sleep.
    clock.time += 3;
    timer.update();
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(clock.sleeps[0], 7u);
    EXPECT_FLOAT_EQ(timer.getDelta(), 0.010f);

    // A frame that already took long enough only yields.
    clock.time += 25;
    timer.update();
    EXPECT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(clock.yields, 1);
    EXPECT_FLOAT_EQ(timer.getDelta(), 0.025f);
}

TEST(Timer, LongFrameIsClampedToTheMinimumFrameRateAndMakesARenderDue)
{
    cFakeClock clock;
    cTimer timer(10.0f, 100.0f, clock);
    // Raised from the start; reading it lowers it, so the later true comes from the long frame.
    EXPECT_TRUE(timer.isRenderDue());
    EXPECT_FALSE(timer.isRenderDue()) << "answered once per raise";
    clock.time += 500;
    timer.update();
    EXPECT_FLOAT_EQ(timer.getDelta(), 0.1f);
    EXPECT_TRUE(timer.isRenderDue());
    EXPECT_DOUBLE_EQ(timer.getTotalTime(), 0.5) << "the total keeps the real time";
}

TEST(Timer, NoFrameTimeIsEverZeroExceptAfterReset)
{
    class cStuckClock : public cFakeClock {
    public:
        // Time stands still here, so update() measures 0 ms and must fall back to its floor of one
        // microsecond.
        void sleep(uint32_t ms) override { sleeps.push_back(ms); }
    };
    cStuckClock clock;
    cTimer timer(15.0f, 200.0f, clock);
    timer.update();
    EXPECT_EQ(timer.getDelta(), 0.000001f);

    timer.setTimeScale(2.0f);
    clock.time += 10;
    // The reset drops the 10 ms before it and blanks the next update as well; the second update
    // measures again.
    timer.resetFrame();
    EXPECT_EQ(timer.getDelta(), 0.0f);
    EXPECT_EQ(timer.getScaledDelta(), 0.0f);
    clock.time += 10;
    timer.update();
    EXPECT_EQ(timer.getDelta(), 0.0f) << "the frame after a reset is zero too";
    EXPECT_EQ(timer.getScaledDelta(), 0.0f);
    clock.time += 10;
    timer.update();
    EXPECT_FLOAT_EQ(timer.getDelta(), 0.010f);
    EXPECT_FLOAT_EQ(timer.getScaledDelta(), 0.020f);
}

TEST(Timer, BackwardsClockCountsOneMillisecond)
{
    {
        cFakeClock clock;
        clock.time = 5000;
        cTimer timer(15.0f, 1000.0f, clock);
        clock.time = 4000;
        timer.update();
        EXPECT_DOUBLE_EQ(timer.getTotalTime(), 0.001);
        EXPECT_FLOAT_EQ(timer.getDelta(), 0.001f);
    }
    // The 32-bit wrap of the clock counts the same way.
    cFakeClock wrap;
    wrap.time = 0xFFFFFFF0ull;
    cTimer wrapped(15.0f, 1000.0f, wrap);
    // 21 ms forward in 64 bits, but the low 32 bits fall from 0xFFFFFFF0 to 5, so 1 ms is
    // expected.
    wrap.time = 0x100000005ull;
    wrapped.update();
    EXPECT_DOUBLE_EQ(wrapped.getTotalTime(), 0.001);
}

TEST(Timer, MissingOrBrokenLimitsFallBack)
{
    struct Case {
        float minFps, maxFps, expectMin, expectMax;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 15.0f, 200.0f},
        {-5.0f, -1.0f, 15.0f, 200.0f},
        {30.0f, 0.0f, 30.0f, 200.0f},
        {0.0f, 60.0f, 15.0f, 60.0f},
        {20.0f, 120.0f, 20.0f, 120.0f},
    };
    for (const Case& c : cases) {
        cFakeClock clock;
        cTimer timer(c.minFps, c.maxFps, clock);
        EXPECT_EQ(timer.getMinFps(), c.expectMin);
        EXPECT_EQ(timer.getMaxFps(), c.expectMax);
        // Ten seconds exceed the longest frame of every case, so the delta shows the minimum in
        // force: 15 gives 1/15 s.
        clock.time += 10000;
        timer.update();
        EXPECT_FLOAT_EQ(timer.getDelta(), 1.0f / c.expectMin) << "a long frame is clamped";
    }
}

TEST(Timer, FrameTimesStayExactAfterALongRun)
{
    cFakeClock clock;
    cTimer timer(15.0f, 200.0f, clock);
    // Eleven days in one step (clamped), then ordinary frames.
    clock.time += 1000000000ull;
    // A float near 1,000,000 s has steps of 0.0625 s, so a delta taken from float totals would
    // lose the 17 ms.
    timer.update();
    for (int i = 0; i < 3; ++i) {
        clock.time += 17;
        timer.update();
        EXPECT_FLOAT_EQ(timer.getDelta(), 0.017f);
    }
    EXPECT_EQ(timer.getTotalMs(), 1000000000ull + 51);
}

TEST(Timer, ZeroTimeScaleKeepsTheFrameTimeRunning)
{
    cFakeClock clock;
    cTimer timer(15.0f, 200.0f, clock);
    timer.setTimeScale(0.0f);
    clock.time += 20;
    timer.update();
    EXPECT_FLOAT_EQ(timer.getDelta(), 0.020f);
    EXPECT_EQ(timer.getScaledDelta(), 0.0f);
}

TEST(Timer, MeasuresTheFrameRate)
{
    cFakeClock clock;
    cTimer timer(15.0f, 200.0f, clock);
    for (int i = 0; i < 30; ++i) {
        clock.time += 10;
        timer.update();
    }
    EXPECT_NEAR(timer.getFps(), 100.0f, 10.0f);
}
