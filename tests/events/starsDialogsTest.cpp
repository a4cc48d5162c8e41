// The stars dialogs and the daily stars reward, over the shipped layouts
// and texts on the recording device.
#include "game/missionFixture.h"
#include "game/missionPlay.h"

#include "events/cReminder.h"
#include "game/hud/cStarsDialog.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersManager.h"
#include "system/app/cApp.h"
#include "system/widgets/cAddStarsDialog.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "cStringManager.h"
#include "textUtils.h"

#include <gtest/gtest.h>

namespace {

using missiontest::MissionFixture;

// Adds the strings the dialogs show to the mission fixture and clears the static reward flag
// around each test, since a flag left up by one test would pay stars in the next.
class StarsDialogs : public MissionFixture {
protected:
    void SetUp() override
    {
        MissionFixture::SetUp();
        m_strings = std::make_unique<Engine::cStringManager>();
        cReminder::s_pending = false;
    }
    void TearDown() override
    {
        cReminder::s_pending = false;
        MissionFixture::TearDown();
        // Released after the base is torn down, so the strings are still there while the base lets
        // go of what it holds.
        m_strings.reset();
    }

    // Tells whether the widget covers the point 208, 210 from the dialog's corner. A missing or
    // hidden widget gives false, so a hidden button lying there does not count as centred.
    static bool hitsCentre(const cDialog& dialog, int id)
    {
        guiObject* widget = dialog.getControl(id);
        const Vector2 centre = dialog.getPosition() + Vector2(208.0f, 210.0f);
        return widget && widget->isVisible() && widget->isInside(&centre);
    }

    std::unique_ptr<Engine::cStringManager> m_strings;
};

// Compares the balance with the need at its edge: 45 of 45 is enough and shows the confirm button,
// 30 of 45 is not and leaves the close button alone in the middle.
TEST_F(StarsDialogs, TheBalanceDecidesBetweenConfirmAndTheCentredClose)
{
    struct sCase {
        const char* file;
        int current, needed;
        bool confirm;  // button 1 shown
        bool centred;  // button 2 is the single centred close
    };
    const sCase cases[] = {
        {"game/confirmation_nomoney.xml", 30, 45, false, true},
        {"game/confirmation_nomoney.xml", 45, 45, true, false},
        {"game/confirmation_nomoney.xml", 46, 45, true, false},
        {"game/confirmation_nostars.xml", 30, 45, false, true},
        {"game/confirmation_nostars.xml", 0, 1, false, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " stars " + std::to_string(c.current) + " needed " +
                     std::to_string(c.needed));
        // The constructor takes the needed count before the current one, the reverse of
        // fillText(); swapped, the 30 of 45 case would show the confirm button.
        cStarsDialog dialog(c.file, c.needed, c.current);
        dialog.show(true);
        ASSERT_TRUE(dialog.isLoaded());
        ASSERT_NE(dialog.getLeftButton(), nullptr);
        EXPECT_EQ(dialog.getLeftButton()->isVisible(), c.confirm);
        ASSERT_NE(dialog.getControl(cStarsDialog::kBuyStarsId), nullptr);
        EXPECT_FALSE(dialog.getControl(cStarsDialog::kBuyStarsId)->isVisible()) << "no store to send the player to";
        ASSERT_NE(dialog.getRightButton(), nullptr);
        EXPECT_EQ(dialog.getRightButton(), dialog.getControl(2)) << "only one right button";
        EXPECT_EQ(hitsCentre(dialog, 2), c.centred);
        const std::string text = Engine::toUtf8(dialog.getText()->getText());
        EXPECT_NE(text.find(std::to_string(c.current)), std::string::npos) << text;
        EXPECT_NE(text.find(std::to_string(c.needed)), std::string::npos) << text;
        // A placeholder left unfilled would still carry its percent sign.
        EXPECT_EQ(text.find('%'), std::string::npos) << text;
        dialog.show(false);
    }
}

TEST_F(StarsDialogs, PlaceholdersAreFilledOnceEachAndMissingOnesSkipped)
{
    EXPECT_EQ(cStarsDialog::fillText(L"%cur of %val", 30, 45), L"30 of 45");
    // The first number goes to %cur and the second to %val, wherever they stand in the text. A
    // second %val or %cur stays as written.
    EXPECT_EQ(cStarsDialog::fillText(L"%val %val %cur %cur", 1, 2), L"2 %val 1 %cur");
    EXPECT_EQ(cStarsDialog::fillText(L"no numbers", 1, 2), L"no numbers");
    EXPECT_EQ(cStarsDialog::fillText(L"%val only", 1, 2), L"2 only");
}

TEST_F(StarsDialogs, TheBackRequestNeverPays)
{
    // The balance covers the need exactly, so the confirm button is on offer and a payment would
    // be possible; the back request must still end with result 2 and leave the callback uncalled.
    cStarsDialog dialog("game/confirmation_nomoney.xml", 45, 45);
    int paid = 0;
    dialog.setLeftCallback([](void* count) { ++*static_cast<int*>(count); }, &paid);
    dialog.show(true);
    cApp::s_backPressed = true;
    EXPECT_TRUE(dialog.update(0.0f));
    EXPECT_EQ(dialog.getResult(), 2);
    EXPECT_EQ(paid, 0);
    // The request is a static flag that stays up until cleared, so the next dialog updated would
    // close on it.
    cApp::clearBackRequest();
}

TEST_F(StarsDialogs, AnUpgradeTheMoneyCannotPayIsPaidInStarsAfterTheConfirmation)
{
    // The shop's ranks of the first tower bought.
    m_state->setInt(formatProfileKey2(KEY_TOWER_MAX_SUBLEVEL, 0, 0), 3);
    cGame& game = build(0, 0);
    cTowersManager* towers = game.getTowersManager();
    // Money is needed here just to put the tower up. It is taken away again before the upgrade,
    // which then has to fall back on the stars.
    m_state->setMoney(100000);
    ASSERT_TRUE(missiontest::buildTowerAt(game, 0, missiontest::placesBesideTheRoad(game).at(0)));
    cTowerBase* built = towers->getBuiltTowers().back().get();
    // Ready for a money upgrade, with no money.
    built->fillExperience();
    m_state->setMoney(0);
    m_state->setStars(500);
    const int level = built->getLevel();
    towers->upgrade(built, true);
    // The cast gives null for a confirmation of another class, so this also checks which dialog
    // the game opened.
    auto* dialog = dynamic_cast<cStarsDialog*>(game.getConfirmation());
    ASSERT_NE(dialog, nullptr) << "the plain confirmation is replaced";
    EXPECT_EQ(dialog->getCurrent(), 500);
    ASSERT_TRUE(dialog->getLeftButton()->isVisible());
    // The price is read from the dialog, not written here, so the test follows the shipped prices
    // as long as they stay within the 500 stars.
    const int price = dialog->getNeeded();
    EXPECT_GT(price, 0);
    // The left button, as a click reports it.
    dialog->setBackResult(1);
    // With the back result set to 1, the back request closes the dialog as the left button would,
    // and the next frame of the game acts on that result.
    cApp::s_backPressed = true;
    frame();
    cApp::clearBackRequest();
    EXPECT_EQ(game.getConfirmation(), nullptr);
    // Uses the copied price, as the game no longer holds the dialog at this point.
    EXPECT_EQ(m_state->getStars(), 500 - price);
    EXPECT_EQ(built->getLevel(), level + 1);
}

TEST_F(StarsDialogs, TheAddStarsTextIsFormattedAgainAtEachShow)
{
    cAddStarsDialog dialog;
    dialog.setAmount(50);
    dialog.show(true);
    ASSERT_NE(dialog.getText(), nullptr);
    const std::string first = Engine::toUtf8(dialog.getText()->getText());
    EXPECT_NE(first.find("50"), std::string::npos) << first;
    dialog.show(false);
    EXPECT_FALSE(dialog.isLoaded()) << "the layout goes with the hide";
    dialog.setAmount(75);
    dialog.show(true);
    // The second show must start from the format again. Formatting the text of the first show
    // would find no conversion left in it and keep the 50.
    const std::string second = Engine::toUtf8(dialog.getText()->getText());
    EXPECT_NE(second.find("75"), std::string::npos) << second;
    EXPECT_EQ(second.find("50"), std::string::npos) << second;
    // Its one button, or the back request, closes it.
    cApp::s_backPressed = true;
    EXPECT_TRUE(dialog.update(0.0f));
    cApp::clearBackRequest();
    EXPECT_FALSE(dialog.isVisible());
}

// The format comes from a text file, so it is checked before it is used: exactly one %d or %i,
// with flags or a small width allowed and %% not counted. Any other format is shown unchanged and
// logged as an error, because printf would read arguments that were not passed, or write through
// one for %n.
TEST_F(StarsDialogs, OnlyOneIntegerConversionFormatsTheAmount)
{
    struct sCase {
        const char* format;
        const char* shown;
        bool refused;
    };
    const sCase cases[] = {
        {"You got %d stars", "You got 50 stars", false},
        {"%i", "50", false},
        {"%5d|", "   50|", false},
        {"%-4d|", "50  |", false},
        {"100%% sure: %d", "100% sure: 50", false},
        {"no number", "no number", true},
        {"%d and %d", "%d and %d", true},
        {"%s stars", "%s stars", true},
        {"%n", "%n", true},
        {"%ld", "%ld", true},
        {"%*d", "%*d", true},
        {"%999d", "%999d", true},
        {"%f", "%f", true},
        {"50%", "50%", true},
        {"%d %", "%d %", true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.format);
        // Emptied for each case, or the error of an earlier format would count for this one.
        m_log.clear();
        EXPECT_EQ(cAddStarsDialog::formatAmount(c.format, 50), c.shown);
        EXPECT_EQ(logged("(EE)"), c.refused);
    }
}

TEST_F(StarsDialogs, ANewUtcDayRaisesTheRewardOnce)
{
    // One o'clock in the morning of day 20000. The reminder reads this variable through the
    // lambda, so changing it moves the clock.
    int64_t now = 20000 * cReminder::kSecondsPerDay + 3600;
    cReminder reminder([&now] { return now; });
    const int stars = m_state->getStars();
    cApp::s_mode = APP_MODE_SELECTION;
    reminder.update(0.0f);
    EXPECT_FALSE(cReminder::s_pending) << "the player's first day only starts the count";
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_STARS_REWARD_DAY), -1), 20000);

    // 1:00 plus 20 hours is 21:00, so the day number, seconds divided by the length of a day, is
    // still 20000.
    now += 20 * 3600; // later the same UTC day
    reminder.update(0.0f);
    EXPECT_EQ(m_state->getStars(), stars);

    // The first second of day 20001, the earliest moment the reward may come.
    now = 20001 * cReminder::kSecondsPerDay; // midnight
    reminder.update(0.0f);
    EXPECT_EQ(m_state->getStars(), stars + cReminder::kRewardStars);
    EXPECT_FALSE(cReminder::s_pending);
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_STARS_REWARD_DAY), -1), 20001);
    reminder.update(0.0f);
    EXPECT_EQ(m_state->getStars(), stars + cReminder::kRewardStars) << "once a day";

    // Back to day 19998 and forward to 20001 again. If the stored day followed the clock down, the
    // return would look like a new day and pay twice.
    now -= 3 * cReminder::kSecondsPerDay; // the clock set back
    reminder.update(0.0f);
    now += 3 * cReminder::kSecondsPerDay;
    reminder.update(0.0f);
    EXPECT_EQ(m_state->getStars(), stars + cReminder::kRewardStars) << "a clock gone back gives nothing";

    // Over the splash and the main menu the reward waits for the map.
    now += 2 * cReminder::kSecondsPerDay;
    // The clock now stands at day 20003. The second round finds the reward already pending and
    // must not add another.
    for (int mode : {APP_MODE_SPLASH, APP_MODE_MAIN_MENU}) {
        cApp::s_mode = mode;
        reminder.update(0.0f);
        EXPECT_TRUE(cReminder::s_pending);
        EXPECT_EQ(m_state->getStars(), stars + cReminder::kRewardStars);
    }
    cApp::s_mode = APP_MODE_SELECTION;
    reminder.update(0.0f);
    // Two days have passed since the last reward, yet one reward is paid: missed days do not add
    // up.
    EXPECT_EQ(m_state->getStars(), stars + 2 * cReminder::kRewardStars);
    // The mode is static and would otherwise reach the tests that follow.
    cApp::s_mode = APP_MODE_NONE;
}

TEST_F(StarsDialogs, TheRewardWaitsForTheMapOrTheShop)
{
    int64_t now = 100 * cReminder::kSecondsPerDay;
    // The stored day is one behind the clock's day 100, so a reward is due at the first update.
    m_state->setInt(getProfileKey(KEY_STARS_REWARD_DAY), 99);
    cReminder reminder([&now] { return now; });
    build(0, 0);
    const int stars = m_state->getStars();
    cApp::s_mode = APP_MODE_MISSION;
    reminder.update(0.0f);
    EXPECT_TRUE(cReminder::s_pending);
    EXPECT_EQ(m_state->getStars(), stars);
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_STARS_REWARD_DAY), -1), 99) << "a quit now keeps the reward due";

    cApp::s_mode = APP_MODE_SHOP; // the shop over the mission
    reminder.update(0.0f);
    EXPECT_EQ(m_state->getStars(), stars + cReminder::kRewardStars);
    EXPECT_FALSE(cReminder::s_pending);

    m_game.reset();
    // The clock has not moved since the reward in the shop, so the flag alone brings this one.
    cReminder::s_pending = true;
    cApp::s_mode = APP_MODE_SELECTION;
    reminder.update(0.0f);
    EXPECT_EQ(m_state->getStars(), stars + 2 * cReminder::kRewardStars) << "back on the map: given at once";
    cApp::s_mode = APP_MODE_NONE;
}

} // namespace
