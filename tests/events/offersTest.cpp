// Timed offers on a clock the test sets: a run keeps its time across a
// restart of the game, the factor of the price table is raised exactly while
// a run lasts, and the bonus offer's condition.
#include "game/missionServices.h"
#include "system/shellFixture.h"

#include <gtest/gtest.h>

#include "events/cBonusAction.h"
#include "events/cChristmasAction.h"
#include "game/state/cPriceTable.h"
#include "game/state/profileKeys.h"

#include <memory>

using missiontest::cMissionServices;

namespace {

// Unix seconds in 2027: far beyond what the low 32 bits of a millisecond
// tick or a float could keep to the second.
constexpr int64_t kNow = 1798761600;

class Offers : public testing::Test {
protected:
    void SetUp() override
    {
        m_services = std::make_unique<cMissionServices>();
        m_state = m_services->state.get();
        m_prices = std::make_unique<cPriceTable>();
    }
    void TearDown() override
    {
        m_prices.reset();
        m_services.reset();
    }
    cBonusActionBase::tClock testClock()
    {
        return [this] { return m_now; };
    }
    uint32_t stored(int key) const { return m_state->getUInt(getProfileKey(key), 0); }
    void store(int key, uint32_t value) { m_state->setUInt(getProfileKey(key), value); }
    float factor() const { return m_prices->getFactor(); }

    int64_t m_now = kNow;
    std::unique_ptr<cMissionServices> m_services;
    cGameState* m_state = nullptr;
    std::unique_ptr<cPriceTable> m_prices;
};

// A stored Christmas run of 1000 seconds with 900 gone, left `closed`
// seconds ago (by the test's clock).
struct sRestart {
    const char* name;
    int64_t closed;
    bool running;
    double elapsed;
};

TEST_F(Offers, ARunCountsTheTimeTheGameWasClosed)
{
    const sRestart cases[] = {
        {"closed 40 s", 40, true, 940.0},
        {"closed 200 s", 200, false, 0.0},
        {"closed exactly to its end", 100, false, 0.0},
        {"clock set back", -3600, true, 900.0},
        {"closed 0 s", 0, true, 900.0},
    };
    for (const sRestart& c : cases) {
        SCOPED_TRACE(c.name);
        store(KEY_CHRISTMAS_ACTION_START_TIME, uint32_t(kNow - 5000));
        store(KEY_CHRISTMAS_ACTION_GONE_TIME, 900);
        store(KEY_CHRISTMAS_ACTION_PAUSE_TIME, uint32_t(kNow));
        m_now = kNow + c.closed;
        m_prices->setFactor(1.0f);
        cChristmasAction offer(testClock());
        auto xml = shelltest::parseXML("<c><action percent='25' time='1000'/></c>");
        offer.load(xml.get());
        EXPECT_EQ(offer.isActive(), c.running);
        EXPECT_FLOAT_EQ(factor(), c.running ? 1.25f : 1.0f);
        if (c.running) {
            EXPECT_DOUBLE_EQ(offer.getElapsed(), c.elapsed);
            // The stamp is spent: starting again without leaving first
            // counts no gap twice.
            EXPECT_EQ(stored(KEY_CHRISTMAS_ACTION_PAUSE_TIME), 0u);
            offer.restoreState();
            EXPECT_DOUBLE_EQ(offer.getElapsed(), c.elapsed);
            EXPECT_FLOAT_EQ(factor(), 1.25f);
        }
        offer.update(0.0f);
        EXPECT_EQ(offer.isActive(), c.running);
    }
}

TEST_F(Offers, ARunSurvivesARestartToTheSecond)
{
    {
        cChristmasAction offer(testClock());
        auto xml = shelltest::parseXML("<c><action percent='25' time='1000'/></c>");
        offer.load(xml.get());
        offer.start();
        EXPECT_EQ(stored(KEY_CHRISTMAS_ACTION_START_TIME), uint32_t(kNow));
        for (int i = 0; i < 300; ++i)
            offer.update(1.0f);
        m_now += 300;
    } // the game is left: the pause stamp and the seconds gone are kept
    EXPECT_EQ(stored(KEY_CHRISTMAS_ACTION_GONE_TIME), 300u);
    EXPECT_EQ(stored(KEY_CHRISTMAS_ACTION_PAUSE_TIME), uint32_t(kNow + 300));
    m_prices->setFactor(1.0f);
    m_now += 450; // closed for 450 s
    cChristmasAction offer(testClock());
    auto xml = shelltest::parseXML("<c><action percent='25' time='1000'/></c>");
    offer.load(xml.get());
    ASSERT_TRUE(offer.isActive());
    EXPECT_DOUBLE_EQ(offer.getElapsed(), 750.0);
    EXPECT_EQ(offer.getTimeLeftText(), L"0:04:10");
    // It ends exactly at its time, and the factor is back to 1.
    for (int i = 0; i < 249; ++i)
        offer.update(1.0f);
    EXPECT_TRUE(offer.isActive());
    offer.update(1.0f);
    EXPECT_FALSE(offer.isActive());
    EXPECT_FLOAT_EQ(factor(), 1.0f);
    EXPECT_EQ(offer.getTimeLeftText(), L"");
    EXPECT_EQ(stored(KEY_CHRISTMAS_ACTION_START_TIME), 0u);
    EXPECT_EQ(stored(KEY_CHRISTMAS_ACTION_GONE_TIME), 0u);
}

TEST_F(Offers, TheFactorIsRaisedOnceWhateverStartsTheOfferAgain)
{
    cChristmasAction offer(testClock());
    auto xml = shelltest::parseXML("<c><action percent='40' time='0x64'/></c>");
    offer.load(xml.get());
    ASSERT_EQ(offer.getTime(), 100u);
    offer.start();
    EXPECT_FLOAT_EQ(factor(), 1.4f);
    // Boxes collected after the eighth start it again and again.
    for (int i = 0; i < 5; ++i) {
        offer.update(10.0f);
        m_now += 10;
        offer.start();
    }
    EXPECT_FLOAT_EQ(factor(), 1.4f);
    EXPECT_DOUBLE_EQ(offer.getElapsed(), 50.0);
    EXPECT_EQ(stored(KEY_CHRISTMAS_ACTION_START_TIME), uint32_t(kNow));
    // A restore of a running run adds nothing either; it goes back to the
    // seconds last written (at the start).
    offer.restoreState();
    EXPECT_FLOAT_EQ(factor(), 1.4f);
    offer.update(99.0f);
    EXPECT_TRUE(offer.isActive());
    offer.update(1.0f);
    EXPECT_FALSE(offer.isActive());
    EXPECT_FLOAT_EQ(factor(), 1.0f);
    // A new run after the end raises it once more.
    offer.start();
    EXPECT_FLOAT_EQ(factor(), 1.4f);
}

TEST_F(Offers, TheElapsedTimeIsWrittenEveryMinuteAndTheTextReadsHMMSS)
{
    cChristmasAction offer(testClock());
    auto xml = shelltest::parseXML("<c><action percent='10' time='7200'/></c>");
    offer.load(xml.get());
    offer.start();
    offer.update(59.5f);
    EXPECT_EQ(stored(KEY_CHRISTMAS_ACTION_GONE_TIME), 0u);
    offer.update(1.0f);
    EXPECT_EQ(stored(KEY_CHRISTMAS_ACTION_GONE_TIME), 60u);
    offer.update(3414.0f); // 3725.5 s left
    EXPECT_EQ(offer.getTimeLeftText(), L"1:02:05");
}

TEST_F(Offers, TheBonusOfferRunsEighteenHoursWhateverItsFileSays)
{
    cBonusAction offer(testClock());
    auto xml = shelltest::parseXML("<b><condition after_mission='3' after_wave='5'/><action percent='50' time='100'/></b>");
    offer.load(xml.get());
    EXPECT_EQ(offer.getTime(), 64800u);
    EXPECT_EQ(offer.getPercent(), 50);
    EXPECT_EQ(offer.getAfterMission(), 3);
    EXPECT_EQ(offer.getAfterWave(), 5);
    // The shipped file is read when the offer is made.
    cBonusAction shipped(testClock());
    EXPECT_GT(shipped.getPercent(), 0);
    EXPECT_EQ(shipped.getTime(), 64800u);
}

TEST_F(Offers, TheBonusConditionAsATable)
{
    cBonusAction offer(testClock());
    auto xml = shelltest::parseXML("<b><condition after_mission='3' after_wave='5'/><action percent='50'/></b>");
    offer.load(xml.get());
    const struct Case {
        const char* name;
        bool inMission;
        int bought, finished, wave;
        uint32_t storedStart, storedGone;
        bool met;
    } cases[] = {
        {"all met", true, 0, 2, 4, 0, 0, true},
        {"not in a mission", false, 0, 2, 4, 0, 0, false},
        {"bought stars once", true, 1, 9, 9, 0, 0, false},
        {"one mission short", true, 0, 1, 4, 0, 0, false},
        {"one wave short", true, 0, 2, 3, 0, 0, false},
        {"an old run still cooling down", true, 0, 2, 4, 5, 75600, false},
        {"an old run cooled down", true, 0, 2, 4, 5, 75601, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offer.setMissionSource([&c] { return c.inMission; });
        m_state->setInt(getProfileKey(KEY_BUY_STARS_COUNT), c.bought);
        m_state->setInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), c.finished);
        m_state->m_wave = c.wave;
        store(KEY_BONUS_ACTION_START_TIME, c.storedStart);
        store(KEY_BONUS_ACTION_GONE_TIME, c.storedGone);
        EXPECT_EQ(offer.isConditionMet(), c.met);
        offer.update(0.0f);
        EXPECT_EQ(offer.wasConditionMet(), c.met);
        EXPECT_FALSE(offer.isActive()); // the offer never starts itself
    }
}

TEST_F(Offers, TheChristmasConditionNeedsThePrizeBoxAchievementAndNoRun)
{
    cChristmasAction offer(testClock());
    const struct Case {
        uint32_t achievements, storedStart;
        bool met;
    } cases[] = {{1u << 27, 0, true}, {~(1u << 27), 0, false}, {1u << 27, 7, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.achievements);
        offer.setAchievementsSource([&c] { return c.achievements; });
        store(KEY_CHRISTMAS_ACTION_START_TIME, c.storedStart);
        EXPECT_EQ(offer.isConditionMet(), c.met);
    }
}

TEST_F(Offers, AnOfferWithoutAProfileRunDoesNotRun)
{
    cBonusAction offer(testClock());
    EXPECT_FALSE(offer.isActive());
    EXPECT_EQ(offer.getTimeLeftText(), L"");
    EXPECT_FLOAT_EQ(factor(), 1.0f);
    // Leaving the game without a run stamps nothing.
    offer.storePauseTime();
    EXPECT_EQ(stored(KEY_BONUS_ACTION_PAUSE_TIME), 0u);
    offer.stampStart();
    EXPECT_EQ(stored(KEY_BONUS_ACTION_START_TIME), 1u);
}

} // namespace
