// Prize boxes stepped with fixed frames: the wait, the rocking, a click,
// the flight to the target and the one arrival report, over a box whose
// timings each case sets.
#include "system/fontFixture.h"

#include "game/hud/cPrizeBoxButton.h"
#include "system/app/cApp.h"
#include "system/widgets/guiManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using fonttest::cFontServices;
using shelltest::sLogCapture;

namespace {

// A power of two, like every timing below: the counts come out exact.
constexpr float kStep = 0.125f;
const Vector2 kDrop(100.0f, 400.0f);
const Vector2 kTarget(400.0f, 0.0f);

struct sTimings {
    const char* delay;
    const char* rockTime;
    const char* rockPeriod;
    const char* sector;
    const char* flyTime;
};

std::string boxNode(const sTimings& t)
{
    return std::string("<prize_button delay='") + t.delay + "' rock_time='" + t.rockTime + "' rock_period='" +
           t.rockPeriod + "' sector='" + t.sector + "' fly_to_hide_time='" + t.flyTime +
           "'><button><out texture='fonts/t.png' rect='0 0 40 20'/>"
           "<pressed texture='fonts/t.png' rect='0 20 40 20'/></button></prize_button>";
}

// What one box did, frame by frame, until it arrived or ran out of frames.
struct sRun {
    int firstFlightFrame = -1;
    int arrivalFrame = -1;
    int arrivals = 0;
    bool enabledInFlight = false;
    bool finiteAngle = true;
    Vector2 lastFlightPosition;
};

class PrizeBox : public testing::Test {
protected:
    void TearDown() override { cApp::shutdown(); }

    cPrizeBoxButton* make(const sTimings& timings)
    {
        auto xml = shelltest::parseXML(boxNode(timings));
        auto* box = new cPrizeBoxButton(0, xml.get());
        box->setPosition(&kDrop);
        box->prizeTarget = [] { return kTarget; };
        box->arrived = [this](cPrizeBoxButton&) { ++m_run.arrivals; };
        m_boxes.add(box);
        return box;
    }

    void step(cPrizeBoxButton& box, int frame)
    {
        services.inputService->update();
        const float before = box.getFlyTime();
        const bool wasVisible = box.isVisible();
        m_boxes.update(kStep);
        m_run.finiteAngle = m_run.finiteAngle && std::isfinite(box.getRockAngle());
        if (box.getFlyTime() < before) {
            if (m_run.firstFlightFrame < 0)
                m_run.firstFlightFrame = frame;
            m_run.enabledInFlight = m_run.enabledInFlight || box.isEnabled();
            m_run.lastFlightPosition = box.getBoxPosition();
        }
        if (wasVisible && !box.isVisible() && m_run.arrivalFrame < 0)
            m_run.arrivalFrame = frame;
    }

    void run(cPrizeBoxButton& box, int frames)
    {
        for (int f = 0; f < frames; ++f)
            step(box, f);
    }

    cFontServices services;
    guiManager m_boxes;
    sRun m_run;
};

TEST_F(PrizeBox, WaitsRocksFliesAndArrivesOnceAtItsTarget)
{
    struct Case {
        const char* name;
        sTimings timings;
        int firstFlightFrame; // -1: never flies (arrives at once)
        int arrivalFrame;
    };
    // Frames of 0.125 s. The delay counts down while it is 0 or more, so a
    // delay of 0.25 holds frames 0 to 2; a rock time of 0.5 then swings four
    // frames, and with a period of 0.5 the fourth lands upright again.
    const Case cases[] = {
        {"rocks whole periods, then flies", {"0.25", "0.5", "0.5", "30", "0.375"}, 7, 10},
        {"rock_time 0 flies right after the delay", {"0.25", "0", "0.5", "30", "0.375"}, 3, 6},
        {"fly time 0 arrives right after the rocking", {"0.25", "0.5", "0.5", "30", "0"}, -1, 7},
        {"no delay, no rocking, no flight: arrives on its second frame", {"0", "0", "1", "0", "0"}, -1, 1},
        {"period 0 waits its rock time upright", {"0.25", "0.5", "0", "30", "0.375"}, 7, 10},
        {"negative period likewise", {"0.25", "0.5", "-1", "30", "0.375"}, 7, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        m_run = sRun();
        cPrizeBoxButton* box = make(c.timings);
        run(*box, 40);
        EXPECT_EQ(m_run.firstFlightFrame, c.firstFlightFrame);
        EXPECT_EQ(m_run.arrivalFrame, c.arrivalFrame);
        EXPECT_EQ(m_run.arrivals, 1) << "credited exactly once";
        EXPECT_FALSE(box->isVisible());
        EXPECT_TRUE(m_run.finiteAngle);
        EXPECT_FALSE(m_run.enabledInFlight) << "a flying box cannot be clicked again";
        if (c.firstFlightFrame >= 0) {
            EXPECT_NEAR(m_run.lastFlightPosition.x, kTarget.x, 0.01f) << "the flight ends on the target";
            EXPECT_NEAR(m_run.lastFlightPosition.y, kTarget.y, 0.01f);
        }
    }
}

TEST_F(PrizeBox, PeriodOfZeroIsRefusedAndTheBoxIsStillCredited)
{
    sLogCapture log;
    cPrizeBoxButton* box = make({"0", "0.5", "0", "40", "0.2"});
    EXPECT_TRUE(log.has("(EE)"));
    run(*box, 30);
    EXPECT_TRUE(m_run.finiteAngle);
    EXPECT_EQ(box->getRockAngle(), 0.0f);
    EXPECT_EQ(m_run.arrivals, 1);
}

TEST_F(PrizeBox, SwingStaysWithinHalfTheSectorAndWaitsForUprightBeforeFlying)
{
    // A period that does not divide the rock time: the rocking ends off
    // upright, and the box swings on until it is within 5 degrees.
    cPrizeBoxButton* box = make({"0", "0.375", "1.5", "60", "0.5"});
    const float half = 30.0f * 3.14159265f / 180.0f;
    float widest = 0.0f;
    for (int f = 0; f < 60 && box->isVisible(); ++f) {
        step(*box, f);
        widest = std::max(widest, std::fabs(box->getRockAngle()));
    }
    EXPECT_LE(widest, half + 1e-4f);
    EXPECT_GT(widest, 0.8f * half);
    ASSERT_GE(m_run.firstFlightFrame, 0);
    EXPECT_GT(m_run.firstFlightFrame, 4) << "it did not leave tilted at the end of its rock time";
    EXPECT_EQ(m_run.arrivals, 1);
}

TEST_F(PrizeBox, ClickDuringTheDelayEndsWaitAndRockingAndTakesThePointer)
{
    cPrizeBoxButton* box = make({"5", "10", "0.4", "30", "0.3"});
    int clicks = 0;
    box->clicked = [&clicks] { ++clicks; };
    step(*box, 0);
    ASSERT_GT(box->getDelay(), 0.0f);
    services.press(int(kDrop.x) + 5, int(kDrop.y) + 5);
    step(*box, 1);
    services.release();
    step(*box, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(cApp::isPointerConsumed(0)) << "the click is the box's alone";
    EXPECT_EQ(box->getRockTime(), 0.0f);
    EXPECT_EQ(box->getDelay(), 0.0f);
    EXPECT_EQ(box->getTarget().x, kTarget.x);
    // The delay of 0 holds one frame more; then, upright, it flies.
    run(*box, 10);
    EXPECT_GE(m_run.firstFlightFrame, 0);
    EXPECT_EQ(m_run.arrivals, 1);
}

TEST_F(PrizeBox, HiddenBoxStandsStill)
{
    cPrizeBoxButton* box = make({"0", "0", "1", "0", "0"});
    box->setVisible(false);
    run(*box, 10);
    EXPECT_EQ(m_run.arrivals, 0);
    EXPECT_GE(box->getDelay(), 0.0f);
}

} // namespace
