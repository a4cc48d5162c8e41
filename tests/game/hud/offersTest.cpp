// The in-mission offers on the recording device with scripted pointer
// input: the stars offer of the money and lives panel (its trades, its
// refused buttons and the money-per-star rate it sets), the bonus dialog,
// the rate-me question, the new supplies notice and the dot-matrix info
// string, and the mission screen's holder of the last three.
#include "system/fontFixture.h"

#include "game/hud/cBonusDialog.h"
#include "game/hud/cGetMoneyLives.h"
#include "game/hud/cInfoString.h"
#include "game/hud/cNewPacks.h"
#include "game/hud/cRateMe.h"
#include "game/mission/cMissionNotices.h"
#include "game/state/cSuppliesControl.h"
#include "game/hud/cStatistic.h"
#include "game/state/cGameState.h"
#include "game/state/moneyPerStarRate.h"

#include "system/app/cApp.h"
#include "system/app/appScreens.h"
#include "system/effects/cAnimatedText.h"
#include "system/render/gfxFont.h"
#include "system/render/gfxRenderer.h"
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
        // Kinds 0 and 1 unlock after one and three finished missions.
        services.addFile("common/suppliescontrol.xml",
                         "<s><k available_after_mission='1' starting_value='3'/>"
                         "<k available_after_mission='3' starting_value='2'/>"
                         "<k available_after_mission='90' starting_value='1'/>"
                         "<k available_after_mission='90' starting_value='1'/></s>");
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
        cRateMe::setUrlOpener(nullptr);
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
    // The same for a dialog on its own; its answer.
    bool frame(cDialog& dialog, bool back = false)
    {
        services.inputService->update();
        cApp::update(0.02f);
        cApp::s_backPressed = back;
        return dialog.update(0.02f);
    }
    bool click(cDialog& dialog, int x, int y)
    {
        services.press(x + 5, y + 5);
        frame(dialog);
        services.release();
        return frame(dialog);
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

// ---- The bonus dialog

void countCall(void* data) { ++*static_cast<int*>(data); }

// The action button calls the left callback and closes; the way out and the
// back request close without it; hidden, the dialog answers nothing.
TEST_F(OffersTest, BonusDialogActionCallsItsCallbackOnce)
{
    services.addFile("game/confirmation_bonus.xml",
                     "<confirmation>" + button("btnbonusaction", 100, 300) + button("btnright", 200, 300) +
                         "</confirmation>");
    enum eWay { kAction, kRight, kBack };
    struct sCase {
        eWay way;
        int result;
        int calls;
    } const cases[] = {{kAction, cBonusDialog::kActionId, 1}, {kRight, 2, 0}, {kBack, 2, 0}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.result);
        cBonusDialog dialog;
        int calls = 0;
        dialog.setLeftCallback(&countCall, &calls);
        EXPECT_FALSE(click(dialog, 100, 300)) << "hidden, it takes no click";
        EXPECT_EQ(calls, 0);

        const int before = cDialog::getOpenCount();
        dialog.show(true);
        ASSERT_TRUE(dialog.isVisible());
        bool answered = false;
        if (c.way == kBack)
            answered = frame(dialog, true);
        else
            answered = click(dialog, c.way == kAction ? 100 : 200, 300);
        EXPECT_TRUE(answered);
        EXPECT_EQ(dialog.getResult(), c.result);
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(cDialog::getOpenCount(), before);
    }
}

TEST_F(OffersTest, BonusDialogWithoutItsLayoutIsLogged)
{
    sLogCapture log;
    cBonusDialog dialog;
    dialog.show(true);
    EXPECT_FALSE(frame(dialog));
    EXPECT_TRUE(log.has("(EE)"));
}

// ---- The rate-me question

std::vector<std::string> g_opened;
bool recordUrl(const std::string& url)
{
    g_opened.push_back(url);
    return true;
}

class RateMeTest : public OffersTest {
protected:
    void SetUp() override
    {
        OffersTest::SetUp();
        services.addFile("game/rateme.xml", "<r>" + button("btnleft", 10, 300) + button("btnright", 60, 300) +
                                                button("btnnever", 110, 300) + "</r>");
        g_opened.clear();
        cRateMe::setUrlOpener(&recordUrl);
    }
    // The results in turn; the 1-based place of each that opened the
    // dialog, which is closed again without an answer.
    static std::vector<int> feed(cRateMe& dialog, const std::vector<int>& results)
    {
        std::vector<int> opened;
        for (size_t i = 0; i < results.size(); ++i) {
            const bool open = dialog.onMissionResult(results[i]);
            EXPECT_EQ(open, dialog.isVisible()) << i;
            if (open)
                opened.push_back(int(i) + 1);
            dialog.show(false);
        }
        return opened;
    }
};

TEST_F(RateMeTest, OpensAtTheExactCountOfEachStreak)
{
    struct sCase {
        const char* name;
        std::vector<int> results;
        std::vector<int> opened;
    } const cases[] = {
        {"two golds", {4, 4, 4, 4}, {2}},
        {"five silvers", {3, 3, 3, 3, 3, 3}, {5}},
        {"golds and silvers count as good", {3, 4, 3, 3, 3}, {5}},
        {"a bronze breaks both streaks", {4, 2, 4, 3, 3, 3, 2}, {}},
        {"a silver breaks the gold streak", {4, 3, 4}, {}},
        {"fifteen bronzes", std::vector<int>(16, 2), {15}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_state->setInt("remindme_missions_cond_3", 0);
        cRateMe dialog;
        EXPECT_EQ(feed(dialog, c.results), c.opened);
    }
}

TEST_F(RateMeTest, LaterAsksAgainAfterFifteenMore)
{
    cRateMe dialog;
    ASSERT_FALSE(dialog.onMissionResult(4));
    ASSERT_TRUE(dialog.onMissionResult(4));
    EXPECT_TRUE(click(dialog, 60, 300));
    EXPECT_EQ(dialog.getResult(), 2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.getMissionCount(), 0);
    EXPECT_EQ(m_reports.events.back(), "tap_later_in_rateapp");

    std::vector<int> bronzes(15, 2);
    EXPECT_EQ(feed(dialog, bronzes), std::vector<int>{15});
}

TEST_F(RateMeTest, RateOrNeverShutsItForGoodAcrossARestart)
{
    for (const int x : {10, 110}) {
        SCOPED_TRACE(x);
        m_state->setInt("remindme_never_show", 0);
        m_state->setInt("remindme_never_show_by_no", 0);
        m_state->setStars(5);
        sLogCapture log;
        {
            cRateMe dialog;
            dialog.onMissionResult(4);
            ASSERT_TRUE(dialog.onMissionResult(4));
            EXPECT_TRUE(click(dialog, x, 300));
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_FALSE(dialog.onMissionResult(4));
            EXPECT_TRUE(feed(dialog, std::vector<int>(20, 4)).empty());
        }
        if (x == 10) {
            EXPECT_EQ(m_state->getStars(), 205);
            EXPECT_EQ(m_reports.events.back(), "tap_yes_in_rateapp");
            // No rate link is configured: nothing is opened, and it says so.
            EXPECT_TRUE(g_opened.empty());
            EXPECT_TRUE(log.has("(WW) Rate link"));
        } else {
            EXPECT_EQ(m_state->getStars(), 5);
            EXPECT_EQ(m_reports.events.back(), "tap_no_in_rateapp");
        }
        cRateMe restarted;
        EXPECT_TRUE(feed(restarted, std::vector<int>(20, 4)).empty());
    }
}

TEST_F(RateMeTest, TheCountSurvivesARestartAndItsWidgetsLiveWhileItShows)
{
    {
        cRateMe dialog;
        EXPECT_TRUE(feed(dialog, std::vector<int>(10, 2)).empty());
        EXPECT_EQ(dialog.getManager(), nullptr) << "hidden, it holds no widgets";
    }
    cRateMe restarted;
    EXPECT_EQ(restarted.getMissionCount(), 10);
    EXPECT_EQ(feed(restarted, std::vector<int>(5, 2)), std::vector<int>{5});
    restarted.onMissionResult(4);
    EXPECT_FALSE(restarted.isVisible());
    // Shown, it has its three buttons; the back request stands for later.
    restarted.show(true);
    EXPECT_NE(restarted.getControl(cRateMe::kNeverId), nullptr);
    EXPECT_EQ(m_reports.events.back(), "show_rateapp");
    EXPECT_TRUE(frame(restarted, true));
    EXPECT_EQ(restarted.getResult(), 2);
    EXPECT_EQ(restarted.getMissionCount(), 0);
}

// ---- New supplies

class NewPacksTest : public OffersTest {
protected:
    void SetUp() override
    {
        OffersTest::SetUp();
        std::string layout = "<n>" + button("btnleft", 300, 300) +
                             "<field texture='fonts/t.png' rect='0 0 8 8' position='0 0'/>";
        for (int kind = 0; kind < 4; ++kind)
            layout += button("icon" + std::to_string(kind), 10 + 50 * kind, 200);
        layout += "<texts>" + cFontServices::node("position='10 10'", "count") + "</texts></n>";
        services.addFile("game/new_packs.xml", layout);
    }
};

TEST_F(NewPacksTest, ShowsTheKindAndAClickClosesIt)
{
    cNewPacks packs;
    int closed = 0;
    packs.setCloseCallback(&countCall, &closed);
    for (const int kind : {1, 0}) {
        SCOPED_TRACE(kind);
        packs.showFor(kind);
        ASSERT_TRUE(packs.isVisible());
        ASSERT_NE(packs.getText(), nullptr);
        EXPECT_EQ(packs.getText()->getFont()->getText(), kind == 1 ? L"+2" : L"+3");
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(packs.getControl(cNewPacks::kFirstIconId + k)->isVisible(), k == kind) << k;
        // The kind's own icon is a button too: any click closes the notice.
        EXPECT_TRUE(click(packs, 10 + 50 * kind, 200));
        EXPECT_FALSE(packs.isVisible());
    }
    EXPECT_EQ(closed, 2);
    packs.showFor(3);
    EXPECT_TRUE(frame(packs, true));
    EXPECT_FALSE(packs.isVisible());
    EXPECT_EQ(closed, 3);
    EXPECT_FALSE(frame(packs)) << "closed, it answers nothing";
}

// A kind that unlocks while the mission runs is announced once, when the
// screen is free, one kind at a time.
TEST_F(NewPacksTest, TheMissionAnnouncesAKindThatArrivesDuringIt)
{
    m_state->setInt("finish_missions_count", 0);
    cMissionNotices offers;
    offers.onMissionStarted();
    EXPECT_FALSE(offers.update(0.02f, true));
    EXPECT_FALSE(offers.getNewPacks()->isVisible());

    m_state->setInt("finish_missions_count", 3);
    EXPECT_FALSE(offers.update(0.02f, false)) << "busy: it waits";
    EXPECT_FALSE(offers.getNewPacks()->isVisible());
    for (const int kind : {0, 1}) {
        EXPECT_TRUE(offers.update(0.02f, true));
        EXPECT_TRUE(offers.isDialogUp());
        EXPECT_EQ(offers.getNewPacks()->getShownKind(), kind);
        EXPECT_TRUE(cSuppliesControl::getInstance()->isAvailable(kind, true));
        offers.getNewPacks()->show(false);
    }
    EXPECT_FALSE(offers.update(0.02f, true));
    EXPECT_FALSE(offers.isDialogUp());
    // The next mission knows both.
    offers.onMissionStarted();
    EXPECT_FALSE(offers.update(0.02f, true));
}

// ---- Info strings

class InfoStringTest : public OffersTest {
protected:
    // Font of five columns and two rows for the ten digits; `maskBytes`
    // bytes of mask, all lit.
    void useFont(size_t maskBytes, const char* symbols = "0123456789")
    {
        services.addFile("game/infostring.xml",
                         std::string("<i><dot texture='fonts/t.png' rect='0 0 4 4' dots_delta='4' amplitude='2'/>"
                                     "<font width='5' height='2' symbols='") +
                             symbols + "' file='test.mask'/></i>");
        services.files.files["test.mask"] = std::vector<uint8_t>(maskBytes, 0);
    }
    void drawOnce(cInfoString& info)
    {
        gfxRenderer::getInstance()->beginFrame();
        info.draw();
        gfxRenderer::getInstance()->endFrame();
    }
};

TEST_F(InfoStringTest, TextsBecomeTheSymbolsTheFontHas)
{
    useFont(100);
    cInfoString info;
    struct sCase {
        std::string text;
        std::vector<int> columns;
    } const cases[] = {
        {"123", {5, 10, 15}}, {"1a2", {5, 10}}, {"ab", {}}, {"", {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.text);
        info.setText("%s", c.text.c_str());
        std::vector<int> columns;
        for (const cMySymbol& symbol : info.getSymbols())
            columns.push_back(symbol.getFirstColumn());
        EXPECT_EQ(columns, c.columns);
        EXPECT_TRUE(info.isVisible());
        EXPECT_EQ(info.getX(), 800.0f);
        EXPECT_EQ(info.getState(), cInfoString::STATE_ENTERING);
    }
    // Nothing to draw: the first draw hides it.
    drawOnce(info);
    EXPECT_FALSE(info.isVisible());

    struct sNumber {
        int n;
        std::vector<int> columns;
    } const numbers[] = {{5, {0, 25}}, {123, {5, 10, 15}}, {0, {0, 0}}};
    for (const sNumber& c : numbers) {
        info.setNumber(c.n);
        std::vector<int> columns;
        for (const cMySymbol& symbol : info.getSymbols())
            columns.push_back(symbol.getFirstColumn());
        EXPECT_EQ(columns, c.columns) << c.n;
    }
}

// Three symbols five columns wide, four apart: centred at (800 - 60) / 2.
TEST_F(InfoStringTest, RunsInStopsCentredAndRunsOffTheLeft)
{
    useFont(100);
    cInfoString info;
    info.setText("123");
    EXPECT_FLOAT_EQ(info.getTop(), (600.0f - 2 * 4) * 0.5f);
    int steps = 0;
    while (info.getState() == cInfoString::STATE_ENTERING && ++steps < 1000) {
        info.update(0.05f);
        drawOnce(info);
    }
    EXPECT_EQ(info.getState(), cInfoString::STATE_HOLDING);
    EXPECT_FLOAT_EQ(info.getX(), 370.0f);
    while (info.isVisible() && ++steps < 1000) {
        info.update(0.05f);
        drawOnce(info);
    }
    EXPECT_FALSE(info.isVisible());
    EXPECT_EQ(info.getState(), cInfoString::STATE_LEAVING);
    EXPECT_LE(info.getX() + 60.0f, 0.0f);
    // Invisible, it stands still.
    const float x = info.getX();
    info.update(0.05f);
    EXPECT_EQ(info.getX(), x);
}

TEST_F(InfoStringTest, AMaskOfTheWrongSizeIsLoggedAndUsed)
{
    useFont(7);
    sLogCapture log;
    cInfoString info;
    EXPECT_TRUE(log.has("Font mask 'test.mask' size should be 100"));
    EXPECT_EQ(info.maskAt(0, 6), 0) << "the bytes it has are read";
    EXPECT_EQ(info.maskAt(0, 7), 1) << "the rest stay unlit";
    EXPECT_EQ(info.maskAt(1, 49), 1);
    EXPECT_EQ(info.maskAt(2, 0), 1) << "outside the mask";
}

TEST_F(InfoStringTest, TheMissionShowsSurvivalWavesOnly)
{
    useFont(100);
    cMissionNotices offers;
    offers.onWaveStarted(3, false);
    EXPECT_FALSE(offers.getInfoString()->isVisible());
    offers.onWaveStarted(7, true);
    EXPECT_TRUE(offers.getInfoString()->isVisible());
    EXPECT_EQ(offers.getInfoString()->getSymbolCount(), 2u);
}

} // namespace
