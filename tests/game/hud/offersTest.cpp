// The in-mission offers on the recording device with scripted pointer
// input: the stars offer of the money and lives panel (its trades, its
// refused buttons and the money-per-star rate it sets).
#include "system/fontFixture.h"

#include "game/hud/cGetMoneyLives.h"
#include "game/hud/cStatistic.h"
#include "game/state/cGameState.h"
#include "game/state/moneyPerStarRate.h"

#include "system/app/cApp.h"
#include "system/app/appScreens.h"
#include "system/effects/cAnimatedText.h"
#include "system/render/gfxFont.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiText.h"

#include "cProfile.h"
#include "cReportSystem.h"
#include "iReportDelegate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using fonttest::cFontServices;
using shelltest::sLogCapture;

namespace {

// A 40x20 button of the test font's texture whose top-left is (x, y).
std::string button(const std::string& tag, int x, int y, const std::string& attributes = std::string(),
                   const std::string& inside = std::string())
{
    const std::string at = "position='" + std::to_string(x) + " " + std::to_string(y) + "'";
    return "<" + tag + " " + attributes + "><button><out texture='fonts/t.png' rect='0 0 40 20' " + at +
           "/><pressed texture='fonts/t.png' rect='0 20 40 20' " + at + "/></button>" + inside + "</" + tag + ">";
}

std::string text(const char* tag) { return cFontServices::node("position='10 10' speed='1'", tag); }

// The trade with its place on screen: buttons in a row at y 300, 50 pixels
// apart; the close button last.
struct sTrade {
    const char* child;
    int id;
    int x;
    const char* from;
    const char* to;
};
const sTrade kTrades[] = {
    {"btn_lives_0", 101, 10, "2", "3"},   {"btn_lives_1", 102, 60, "5", "8"},
    {"btn_lives_2", 103, 110, "10", "20"}, {"btn_money_0", 105, 160, "1", "50"},
    {"btn_money_1", 106, 210, "3", "180"}, {"btn_money_2", 107, 260, "6", "400"},
};
constexpr int kCloseX = 310;

std::string offerLayout(const std::string& trades)
{
    return "<dialog_get_money_lives>" + text("lives_count") + text("money_count") + text("stars_count") + trades +
           button("btnleft", kCloseX, 300) + "</dialog_get_money_lives>";
}

std::string tradesWith(const char* child, const char* from, const char* to)
{
    const std::string captions = "<caption font='fonts/t.fnt' texture='fonts/t.png' localized='0' position='0 0'>"
                                 "<to font='fonts/t.fnt' texture='fonts/t.png' localized='0' position='0 10'/>"
                                 "</caption>";
    std::string out;
    for (const sTrade& t : kTrades) {
        const bool changed = child && std::string(child) == t.child;
        const std::string attributes = std::string("from='") + (changed ? from : t.from) + "' to='" +
                                       (changed ? to : t.to) + "'";
        out += button(t.child, t.x, 300, attributes, captions);
    }
    return out;
}

class cRecordingReports : public Engine::iReportDelegate {
public:
    bool init() override { return true; }
    void onSystemCommand1() override {}
    void onSystemCommand2() override {}
    void logEvent(const char* name) override { events.push_back(name); }
    void logNumberedEvent(const char* format, va_list* args) override
    {
        char line[128];
        std::vsnprintf(line, sizeof(line), format, *args);
        events.push_back(line);
    }
    void logEventWithParams(const char* name, va_list*) override { events.push_back(name); }
    void endTimedEvent(const char*) override {}
    void startTimedEvent(const char*, va_list*) override {}
    void startTimedEventNoParams(const char*) override {}
    void endTimedEventWithParams(const char*, va_list*) override {}

    std::vector<std::string> events;
};

std::unique_ptr<iAppScreen> noScreen(int) { return nullptr; }

// The shell runs without screens, so that its frames clear the consumed
// pointers as in the game; its game state holds the stars.
class OffersTest : public testing::Test {
protected:
    void SetUp() override
    {
        cApp::setScreenFactory(&noScreen);
        cApp::init();
        cApp::update(0.0f);
        m_state = cGameState::getInstance();
        ASSERT_NE(m_state, nullptr);
        auto* hub = new Engine::cReportSystem();
        Engine::setReportSystem(hub);
        hub->addDelegate("recorder", &m_reports);
        usePanel(tradesWith(nullptr, nullptr, nullptr));
    }

    void TearDown() override
    {
        if (Engine::cReportSystem* hub = Engine::getReportSystem())
            hub->removeDelegate("recorder");
        Engine::setReportSystem(nullptr);
        moneyPerStarRate = 1.0f;
        cApp::shutdown();
        cApp::setScreenFactory(nullptr);
        Engine::cProfile::clearProperties();
    }

    // The panel's coin at (0, 0) and heart at (60, 0), with the offer.
    void usePanel(const std::string& trades)
    {
        services.addFile("game/statistic.xml", "<statistic>" + text("money") + button("btnmoney", 0, 0) +
                                                   text("lives") + button("btnlives", 60, 0) +
                                                   offerLayout(trades) + "</statistic>");
    }

    // One frame: input, the shell (which clears the back request at its
    // end), then the panel; `back` stands for Escape in this frame.
    void frame(cStatistic& panel, float dt = 0.02f, bool back = false)
    {
        services.inputService->update();
        cApp::update(dt);
        cApp::s_backPressed = back;
        panel.update(dt);
    }
    void click(cStatistic& panel, int x, int y)
    {
        services.press(x + 5, y + 5);
        frame(panel);
        services.release();
        frame(panel);
    }
    // Long enough for every counter to reach its value.
    void settle(cStatistic& panel)
    {
        for (int i = 0; i < 60; ++i)
            frame(panel, 0.05f);
    }

    static int shown(const cAnimatedText* counter) { return counter ? int(std::ceil(counter->getValue())) : -1; }

    cFontServices services;
    cGameState* m_state = nullptr;
    cRecordingReports m_reports;
};

// ---- The stars offer

TEST_F(OffersTest, CoinAndHeartOpenTheOfferAndTheBackRequestClosesIt)
{
    for (const int x : {0, 60}) {
        SCOPED_TRACE(x);
        cStatistic panel;
        ASSERT_NE(panel.getGetMoneyLives(), nullptr);
        EXPECT_FALSE(panel.isDialogVisible());
        click(panel, x, 0);
        ASSERT_TRUE(panel.isDialogVisible());

        // While it shows, the panel's buttons are held back.
        click(panel, x, 0);
        EXPECT_TRUE(panel.isDialogVisible());
        frame(panel, 0.02f, true);
        EXPECT_FALSE(panel.isDialogVisible());
        EXPECT_FALSE(cApp::isBackRequested()) << "the offer took the back request";
    }
}

TEST_F(OffersTest, CloseButtonClosesAndTradesDoNot)
{
    m_state->setStars(100);
    cStatistic panel;
    panel.showGetMoneyLives();
    click(panel, kTrades[0].x, 300);
    EXPECT_TRUE(panel.isDialogVisible());
    click(panel, kCloseX, 300);
    EXPECT_FALSE(panel.isDialogVisible());
}

// Every trade, in a mission and in survival: exactly `from` stars buy it and
// leave none; one star fewer buys nothing and reports nothing.
TEST_F(OffersTest, TradesTable)
{
    struct sCase {
        int id;
        int from;
        int to;
        bool money;
        const char* event;
        const char* survivalEvent;
    } const cases[] = {
        {101, 2, 3, false, "tap_live102_convert", "tournament_tap_live102_convert"},
        {102, 5, 8, false, "tap_live103_convert", "tournament_tap_live103_convert"},
        {103, 10, 20, false, "tap_live104_convert", "tournament_tap_live104_convert"},
        {105, 1, 50, true, "tap_money106_convert", "tournament_tap_money106_convert"},
        {106, 3, 180, true, "tap_money107_convert", "tournament_tap_money107_convert"},
        {107, 6, 400, true, "tap_money108_convert", "tournament_tap_money108_convert"},
    };
    for (const bool survival : {false, true}) {
        for (const sCase& c : cases) {
            const sTrade& trade = kTrades[c.id < 105 ? c.id - 101 : c.id - 102];
            SCOPED_TRACE(std::string(trade.child) + (survival ? " in survival" : ""));
            m_state->setSurvivalMode(survival);
            m_state->setMoney(200);
            m_state->m_lives = 7;
            m_reports.events.clear();
            cStatistic panel;
            panel.showGetMoneyLives();
            cGetMoneyLives* offer = panel.getGetMoneyLives();

            m_state->setStars(c.from - 1);
            click(panel, trade.x, 300);
            EXPECT_EQ(m_state->getStars(), c.from - 1);
            EXPECT_EQ(m_state->getMoney(), 200);
            EXPECT_EQ(m_state->m_lives, 7);
            EXPECT_TRUE(m_reports.events.empty());

            m_state->setStars(c.from);
            panel.refreshGetMoneyLives();
            click(panel, trade.x, 300);
            EXPECT_EQ(m_state->getStars(), 0);
            EXPECT_EQ(m_state->getMoney(), c.money ? 200 + c.to : 200);
            EXPECT_EQ(m_state->m_lives, c.money ? 7 : 7 + c.to);
            ASSERT_EQ(m_reports.events.size(), 1u);
            EXPECT_EQ(m_reports.events[0], survival ? c.survivalEvent : c.event);
            // No star left: every trade is shown out of reach.
            for (const sTrade& t : kTrades)
                EXPECT_FALSE(offer->getControl(t.id)->isEnabled()) << t.child;

            // The offer's counters and the panel's reach the new values.
            settle(panel);
            EXPECT_EQ(shown(offer->getStarsCounter()), 0);
            EXPECT_EQ(shown(offer->getMoneyCounter()), m_state->getMoney());
            EXPECT_EQ(shown(offer->getLivesCounter()), m_state->m_lives);
            EXPECT_EQ(shown(panel.getMoneyCounter()), m_state->getMoney());
            EXPECT_EQ(shown(panel.getLivesCounter()), m_state->m_lives);
            EXPECT_TRUE(panel.isDialogVisible());
        }
    }
}

TEST_F(OffersTest, CaptionsShowWhatATradeCostsAndGives)
{
    cStatistic panel;
    auto* plaque = dynamic_cast<guiButton*>(panel.getGetMoneyLives()->getControl(106));
    ASSERT_NE(plaque, nullptr);
    ASSERT_EQ(plaque->getCaptionCount(), 2u);
    EXPECT_EQ(plaque->getCaption(0)->getFont()->getText(), L"3");
    EXPECT_EQ(plaque->getCaption(1)->getFont()->getText(), L"+180");
}

// Money past the largest int stays the largest int.
TEST_F(OffersTest, AHugeTradeSaturates)
{
    usePanel(tradesWith("btn_money_1", "1", "2147483647"));
    m_state->setStars(5);
    m_state->setMoney(1000);
    cStatistic panel;
    panel.showGetMoneyLives();
    click(panel, kTrades[4].x, 300);
    EXPECT_EQ(m_state->getMoney(), 2147483647);
    EXPECT_EQ(m_state->getStars(), 4);
}

// The rate a star buys when an upgrade is paid in stars, from "btn_money_0";
// a button whose from or to is 0, below 0 or not a number is refused: it is
// not made, it trades nothing, and the rate stays 1 where it would be 0,
// negative or endless.
TEST_F(OffersTest, RateAndRefusedButtons)
{
    struct sCase {
        const char* child;
        const char* from;
        const char* to;
        bool refused;
        float rate;
    } const cases[] = {
        {"btn_money_0", "1", "50", false, 50.0f},
        {"btn_money_0", "4", "10", false, 2.5f},
        {"btn_money_0", "1", "0", true, 1.0f},
        {"btn_money_0", "0", "50", true, 1.0f},
        {"btn_money_0", "-2", "50", true, 1.0f},
        {"btn_money_0", "2", "-50", true, 1.0f},
        {"btn_money_0", "", "50", true, 1.0f},
        {"btn_money_0", "one", "50", true, 1.0f},
        {"btn_lives_1", "0", "8", true, 50.0f},
        {"btn_lives_1", "-5", "8", true, 50.0f},
        {"btn_money_2", "6", "0", true, 50.0f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::string(c.child) + " from '" + c.from + "' to '" + c.to + "'");
        // A rate set by an earlier offer does not outlive a refused one.
        moneyPerStarRate = 7.0f;
        usePanel(tradesWith(c.child, c.from, c.to));
        sLogCapture log;
        m_state->setStars(3);
        m_state->setMoney(0);
        m_state->m_lives = 1;
        cStatistic panel;
        EXPECT_FLOAT_EQ(moneyPerStarRate, c.rate);
        ASSERT_TRUE(std::isfinite(moneyPerStarRate));
        EXPECT_GT(moneyPerStarRate, 0.0f);

        int id = 0;
        int x = 0;
        for (const sTrade& t : kTrades)
            if (std::string(t.child) == c.child)
                id = t.id, x = t.x;
        cGetMoneyLives* offer = panel.getGetMoneyLives();
        EXPECT_EQ(offer->getControl(id) == nullptr, c.refused);
        EXPECT_EQ(offer->getConversion(id) == nullptr, c.refused);
        EXPECT_EQ(log.has("(EE)"), c.refused);

        panel.showGetMoneyLives();
        click(panel, x, 300);
        if (c.refused) {
            EXPECT_EQ(m_state->getStars(), 3);
            EXPECT_EQ(m_state->getMoney(), 0);
            EXPECT_EQ(m_state->m_lives, 1);
        }
    }
}

// A panel whose layout has no offer: the coin and the heart open nothing.
TEST_F(OffersTest, WithoutAnOfferTheCoinOpensNothing)
{
    services.addFile("game/statistic.xml", "<statistic>" + text("money") + button("btnmoney", 0, 0) + text("lives") +
                                               button("btnlives", 60, 0) + "</statistic>");
    cStatistic panel;
    EXPECT_EQ(panel.getGetMoneyLives(), nullptr);
    click(panel, 0, 0);
    panel.showGetMoneyLives();
    EXPECT_FALSE(panel.isDialogVisible());
    EXPECT_FLOAT_EQ(moneyPerStarRate, 1.0f);
}

// Destroyed while it shows, the offer leaves the count of open dialogs as
// it found it: it never counted itself open.
TEST_F(OffersTest, OfferLeavesTheOpenDialogCountAlone)
{
    const int before = cDialog::getOpenCount();
    {
        cStatistic panel;
        panel.showGetMoneyLives();
        EXPECT_EQ(cDialog::getOpenCount(), before);
    }
    EXPECT_EQ(cDialog::getOpenCount(), before);
}

} // namespace
