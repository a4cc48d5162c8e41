// The mission's display on the recording device: the money and lives panel
// with its pulse, the wave counter, the next-attack icons, the wave banner
// and the sign, the in-game menu, the defeat and victory dialogs driven with
// scripted pointer input, and the victory's share text.
#include "system/fontFixture.h"

#include "game/hud/cGameOver.h"
#include "game/hud/cInGameMenu.h"
#include "game/hud/cNextAttack.h"
#include "game/hud/cNextMission.h"
#include "game/hud/cStatistic.h"
#include "game/hud/cWaveInfo.h"
#include "game/hud/cWaveInfoEffect.h"
#include "game/hud/cWaveSplash.h"
#include "game/hud/shareMessage.h"
#include "game/state/cGameState.h"
#include "game/state/sSavedMission.h"

#include "system/app/cApp.h"
#include "system/effects/cAnimatedText.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "cMemoryFile.h"
#include "cProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using fonttest::cFontServices;
using shelltest::sLogCapture;

namespace {

// A 40x20 button of the test font's texture whose top-left is (x, y).
std::string button(const char* tag, int x, int y)
{
    // Both pictures get the same position, so the button covers the same 40 by 20 pixels whether
    // it is pressed or not.
    const std::string at = "position='" + std::to_string(x) + " " + std::to_string(y) + "'";
    return std::string("<") + tag + "><button><out texture='fonts/t.png' rect='0 0 40 20' " + at +
           "/><pressed texture='fonts/t.png' rect='0 20 40 20' " + at + "/></button></" + tag + ">";
}

std::string text(const char* tag, const std::string& more = std::string())
{
    return cFontServices::node("position='10 10' " + more, tag);
}

// Supplies small layouts in place of the real ones, with round positions and times the tests can
// calculate with. The panels and dialogs read them on construction, so a test that needs another
// layout adds it first and builds its object afterwards.
class HudTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_state = std::make_unique<cGameState>();
        // The money text has a speed and therefore counts up or down over one second; the lives
        // text has none and jumps to its new value.
        services.addFile("game/statistic.xml",
            "<statistic money_threshold='100' lives_threshold_percent='0.3'>" + text("money", "speed='1'") +
                button("btnmoney", 0, 0) + text("lives") + button("btnlives", 60, 0) + "</statistic>");
        // The numbers matter to the wave tests: icons 36 apart around (400, 62), the counter at
        // (400, 36), its shift (-8, 3) on the last wave, and (10, 20) for the whole panel in
        // survival.
        services.addFile("game/next_attack.xml",
            "<next_attack icon_delta='36' position='400 62' delta_for_tournament='10 20'>"
            "<icon_trooper texture='fonts/t.png' rect='0 0 8 8'/><icon_tank texture='fonts/t.png' rect='0 0 8 8'/>"
            "<icon_aircraft texture='fonts/t.png' rect='0 0 8 8'/>" +
                cFontServices::node("position='400 36' delta='-8 3'", "wave") + "</next_attack>");
        // Ten digit nodes: 0 and 1 differ in width, the 1 is given twice and
        // the 9 is missing.
        std::string digits = "<d><prefs scale_time='1'/><digits>"
                             "<digit name='0' texture='fonts/t.png' rect='0 0 30 40'/>"
                             "<digit name='1' texture='fonts/t.png' rect='0 0 12 40'/>"
                             "<digit name='1' texture='fonts/t.png' rect='0 0 22 44'/>";
        for (int d = 2; d <= 8; ++d)
            digits += "<digit name='" + std::to_string(d) + "' texture='fonts/t.png' rect='0 0 20 40'/>";
        services.addFile("game/digits.xml", digits + "</digits></d>");
        services.addFile("game/sign.xml",
            "<s delay='0.5'><prefs flat_time='2'/><sign texture='fonts/t.png' rect='0 0 64 32'/></s>");
        // Buttons in a row at y 300, 50 pixels apart, in id order.
        services.addFile("game/in_game_menu.xml",
            "<m>" + text("info_world_name") + text("info_mission_nr") + button("btnrestart", 10, 300) +
                button("btnmission", 60, 300) + button("btnshop", 110, 300) + button("btnoptions", 160, 300) +
                button("btnexit", 210, 300) + button("btnleft", 260, 300) + button("btnright", 310, 300) +
                button("btnhelp", 360, 300) + "</m>");
        services.addFile("game/game_over.xml",
            "<g>" + text("mission_number") + button("btnmainmenu", 10, 300) +
                button("btnmissionselector", 60, 300) + button("btnleft", 260, 300) + button("btnright", 310, 300) +
                "</g>");
        // The totals and scores are animated texts with speed 1, while the labels beside them are
        // plain. The count-up test depends on that second.
        services.addFile("game/next_mission.xml",
            "<n>" + button("btnmainmenu", 10, 300) + button("btnmissionselector", 60, 300) +
                button("btnleft", 260, 300) + button("btnright", 310, 300) +
                "<award_bronse texture='fonts/t.png' rect='0 0 8 8'/><award_silver texture='fonts/t.png' rect='0 0 8 8'/>"
                "<award_gold texture='fonts/t.png' rect='0 0 8 8'/>" +
                text("mission_number") + text("score_mission", "speed='1'") + text("score_world", "speed='1'") +
                text("stars_mission", "speed='1'") + "<statistic>" + text("killed") + text("killed_count", "speed='1'") +
                text("builded") + text("builded_count", "speed='1'") + text("spended") +
                text("spended_count", "speed='1'") + text("saved") + text("saved_count", "speed='1'") +
                "</statistic></n>");
    }

    void TearDown() override
    {
        // The state goes before the stored profile is deleted and the properties are cleared, so
        // no game state is alive while its storage is taken away.
        m_state.reset();
        cGameState::deleteProfile();
        Engine::cProfile::clearProperties();
        cApp::shutdown();
    }

    // One frame of input, then the dialog.
    bool frame(cDialog& dialog, float dt = 0.02f)
    {
        // The input service has to be updated first: the dialog would otherwise react to the
        // pointer state of the frame before.
        services.inputService->update();
        return dialog.update(dt);
    }
    // A press and a release on the button whose top-left is (x, 300); the
    // dialog's answer to the release.
    int click(cDialog& dialog, int x)
    {
        // Five pixels in from the corner is well inside the 40 by 20 button, as the buttons of the
        // row begin at y 300.
        services.press(x + 5, 305);
        frame(dialog);
        services.release();
        // The result counts only if the update reports an answer; otherwise 0 is returned. A
        // button that sets a result without answering therefore looks like no click at all here.
        return frame(dialog) ? dialog.getResult() : 0;
    }

    cFontServices services;
    std::unique_ptr<cGameState> m_state;
};

// A missing control, one of another type or one without a font gives an empty string, so a failed
// lookup ends in a failed comparison and not in a crash.
std::wstring textOf(const cDialog& dialog, int id)
{
    const auto* widget = dynamic_cast<const guiText*>(dialog.getControl(id));
    return widget && widget->getFont() ? widget->getFont()->getText() : std::wstring();
}

// The running value is a fraction, which is rounded up to a whole number. A missing control or one
// that does not count gives -1, which none of the expected totals can equal.
int counterOf(const cDialog& dialog, int id)
{
    const auto* counter = dynamic_cast<const cAnimatedText*>(dialog.getControl(id));
    return counter ? int(std::ceil(counter->getValue())) : -1;
}

// Fits the dialogs' callbacks, which take one untyped pointer: each is handed the address of an
// int, and the int counts the calls.
void record(void* data) { ++*static_cast<int*>(data); }

// ---- Money and lives panel

TEST_F(HudTest, PanelCountersFollowTheGameState)
{
    // The state is filled before the panel is built, because the counters start at the values
    // found then and do not count up to them.
    m_state->setMoney(500);
    m_state->m_lives = 20;
    cStatistic panel;
    EXPECT_EQ(panel.getMoneyThreshold(), 100);
    ASSERT_TRUE(panel.getMoneyCounter() && panel.getLivesCounter());
    EXPECT_EQ(panel.getMoneyCounter()->getValue(), 500.0f);
    EXPECT_EQ(panel.getLivesCounter()->getValue(), 20.0f);

    // Money counts towards the new balance over its second; lives jump.
    m_state->setMoney(300);
    m_state->m_lives = 17;
    // Half of the counting second: the money has to be strictly between the old 500 and the new
    // 300, while the lives are there at once.
    panel.update(0.5f);
    EXPECT_GT(panel.getMoneyCounter()->getValue(), 300.0f);
    EXPECT_LT(panel.getMoneyCounter()->getValue(), 500.0f);
    EXPECT_EQ(panel.getLivesCounter()->getValue(), 17.0f);
    // Another full second, 1.5 in all, so the count is over; it has to stop on exactly 300 and not
    // run past it.
    for (int i = 0; i < 10; ++i)
        panel.update(0.1f);
    EXPECT_EQ(panel.getMoneyCounter()->getValue(), 300.0f);

    m_state->setMoney(42);
    // refresh puts the counters on the current values without an update, skipping the count.
    panel.refresh();
    EXPECT_EQ(panel.getMoneyCounter()->getValue(), 42.0f);
}

TEST_F(HudTest, PanelSavesFourTotalsAndClampsANegativeBalance)
{
    // The record is four 32-bit integers in the order money, money spent, lives, units destroyed.
    // The negative money is the value that must be raised to 0.
    int32_t values[4] = {-10, 250, 9, 77};
    Engine::cMemoryFile file(values, sizeof(values));
    cStatistic panel;
    ASSERT_TRUE(panel.load(&file));
    EXPECT_EQ(m_state->getMoney(), 0);
    EXPECT_EQ(m_state->m_moneySpent, 250);
    EXPECT_EQ(m_state->m_lives, 9);
    EXPECT_EQ(m_state->m_unitsDestroyed, 77);
    panel.update(0.0f);
    panel.refresh();
    EXPECT_EQ(panel.getMoneyCounter()->getValue(), 0.0f);

    // Twelve bytes where sixteen are needed. The load has to read the whole record before it
    // assigns anything, or the lives would already have become 3.
    int32_t shortRecord[3] = {1, 2, 3};
    Engine::cMemoryFile truncated(shortRecord, sizeof(shortRecord));
    EXPECT_FALSE(panel.load(&truncated));
    EXPECT_EQ(m_state->m_lives, 9) << "a failed load changes nothing";

    sSavedMission save;
    // Money is changed after the load while the other totals keep their loaded values, so the save
    // must come from the current state and not from the record.
    m_state->setMoney(640);
    cStatistic::fillSave(save);
    EXPECT_EQ(save.money, 640);
    EXPECT_EQ(save.moneySpent, 250);
    EXPECT_EQ(save.lives, 9);
    EXPECT_EQ(save.unitsDestroyed, 77);
}

TEST_F(HudTest, MoneyPulseSwingsBetweenPointEightAndOnePointTwo)
{
    cStatistic panel;
    // The pulse is on for 3 seconds but has a count of 0. The 50 steps of 0.05 s stay inside that
    // time, so the unchanged scale comes from the count and not from the pulse having run out.
    panel.startMoneyPulse(true, 3.0f, 0, 1.5f);
    for (int i = 0; i < 50; ++i)
        panel.update(0.05f);
    EXPECT_EQ(panel.getPulseScale(), 1.0f) << "a pulse of count 0 never changes the scale";

    // Time 3, count 3: a period of one second.
    panel.startMoneyPulse(true, 3.0f, 3, 1.5f);
    struct Step {
        float dt;
        float scale;
    };
    // The scale follows 1 + 0.2 * sin(2 * pi * t) with t in seconds. The steps add up to t = 0.25,
    // 0.5, 0.75, 1.25 and 1.75, which are the crest, the middle, the trough, the next crest and
    // the next trough.
    const Step steps[] = {{0.25f, 1.2f}, {0.25f, 1.0f}, {0.25f, 0.8f}, {0.5f, 1.2f}, {0.5f, 0.8f}};
    for (const Step& s : steps) {
        panel.update(s.dt);
        EXPECT_NEAR(panel.getPulseScale(), s.scale, 1e-4f);
    }
    // The counter is drawn alone under the pulse's zoom; the camera's zoom
    // and the panel's widgets are as before afterwards.
    gfxRenderer* renderer = gfxRenderer::getInstance();
    // A zoom other than 1 is set beforehand, because only then can the test tell a restored zoom
    // from one that was simply reset to 1.
    renderer->setZoom(1.5f);
    panel.draw();
    EXPECT_EQ(renderer->getZoom(), 1.5f);
    renderer->setZoom(1.0f);
    // The pulse is switched off at the trough, so the scale that stays behind is 0.8.
    panel.startMoneyPulse(false, 0.0f, 0, 0.0f);
    panel.draw();
    panel.update(0.1f);
    EXPECT_NEAR(panel.getPulseScale(), 0.8f, 1e-4f) << "the scale keeps its last value";
    EXPECT_FALSE(panel.isPulsing());
}

// ---- Wave HUD

TEST_F(HudTest, WaveCounterTextAndLastWaveDelta)
{
    // In survival just the wave number is shown and no wave counts as the last, not even 40 of 40.
    // Otherwise the count follows a slash and the last wave is marked.
    struct Case {
        bool survival;
        int number, count;
        const wchar_t* text;
        bool last;
    };
    const Case cases[] = {
        {false, 7, 12, L"7/12", false},
        {false, 12, 12, L"12/12", true},
        {true, 25, 40, L"25", false},
        {true, 40, 40, L"40", false},
    };
    for (const Case& c : cases) {
        // The mode is set before the panel is built, since it decides where the panel and its
        // counter are placed.
        m_state->setSurvivalMode(c.survival);
        cNextAttack panel(nullptr);
        cWaveInfo* counter = panel.getCounter();
        ASSERT_TRUE(counter);
        panel.setWave(c.number, c.count);
        EXPECT_EQ(counter->getFont()->getText(), c.text);
        EXPECT_EQ(counter->isLastWave(), c.last);
        // In survival the whole panel moves by the tournament delta.
        const Vector2 base = c.survival ? Vector2(410, 56) : Vector2(400, 36);
        // The shifts add up from the layout: the counter stands at (400, 36), in survival at (410,
        // 56), and on the last wave at (392, 39).
        const Vector2 expected = c.last ? base + Vector2(-8, 3) : base;
        EXPECT_EQ(counter->getDrawPoint().x, expected.x);
        EXPECT_EQ(counter->getDrawPoint().y, expected.y);
        EXPECT_EQ(panel.getPosition().x, c.survival ? 410.0f : 400.0f);
    }
}

TEST_F(HudTest, NextWaveIconsAreCentredOnThePanel)
{
    // The flags stand for trooper, tank and aircraft. With n icons the first is at 400 - 36 * (n -
    // 1) / 2, so two stand at 382 and 418 and three begin at 364. A missing kind in the middle
    // leaves no gap.
    struct Case {
        bool has[3];
        std::vector<float> xs;
    };
    const Case cases[] = {
        {{true, false, true}, {382.0f, 418.0f}},
        {{false, true, false}, {400.0f}},
        {{true, true, true}, {364.0f, 400.0f, 436.0f}},
        {{false, false, false}, {}},
    };
    for (const Case& c : cases) {
        // The list is new for each case, so its size is the number of icons placed by this one
        // call.
        std::vector<Vector2> places;
        cNextAttack::placeIcons(c.has, Vector2(400, 62), 36.0f, places);
        ASSERT_EQ(places.size(), c.xs.size());
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].x, c.xs[i]);
            EXPECT_EQ(places[i].y, 62.0f);
        }
    }
}

TEST_F(HudTest, WaveBannerGrowsHoldsAndFades)
{
    // The capture has to exist before the banner, whose constructor reads the digits and gives the
    // warning.
    sLogCapture log;
    cWaveInfoEffect banner;
    EXPECT_TRUE(log.has("(WW) Digit 1 already defined"));
    // The first definition wins: the repeated digit 1 would be 22 wide.
    EXPECT_EQ(banner.getDigit(1)->getWidth(), 12);
    // A digit missing from the layout is a null pointer, so code that uses getDigit has to check
    // it.
    EXPECT_EQ(banner.getDigit(9), nullptr);
    EXPECT_TRUE(banner.isFinished());
    banner.show(10);
    EXPECT_EQ(banner.getText(), "10");

    // Defaults: scale 2 sin(t) reaches 1 at t = pi/6, about 0.52 s.
    const float dt = 0.001f;
    // The loop ends when the state changes, and the bound of 5 seconds keeps a motion that is
    // stuck from hanging the test. The tolerance of 0.003 is three steps of a millisecond.
    float t = 0.0f;
    while (banner.getMotion().state == sGrowHoldFade::growing && t < 5.0f) {
        banner.update(dt);
        t += dt;
    }
    EXPECT_NEAR(t, 0.524f, 0.003f);
    // The alpha grows by the elapsed seconds, so it stands at about 0.524 and not at 1 when the
    // growing ends.
    EXPECT_NEAR(banner.getMotion().alpha, 0.524f, 0.003f);
    const float held = banner.getMotion().alpha;
    float hold = 0.0f;
    while (banner.getMotion().state == sGrowHoldFade::holding && hold < 5.0f) {
        banner.update(dt);
        hold += dt;
    }
    // This layout gives no flat_time, so the hold is the default of 1 second; the alpha must not
    // move during it.
    EXPECT_NEAR(hold, 1.0f, 0.003f);
    EXPECT_EQ(banner.getMotion().alpha, held);
    float fade = 0.0f;
    while (banner.getMotion().state == sGrowHoldFade::fading && fade < 5.0f) {
        banner.update(dt);
        fade += dt;
        EXPECT_LE(banner.getMotion().scale, 2.0f);
    }
    // The alpha falls as fast as it rose, so fading takes as long as growing did.
    EXPECT_NEAR(fade, 0.524f, 0.003f);
    EXPECT_GT(banner.getMotion().scale, 1.9f) << "still growing while it fades";
    EXPECT_TRUE(banner.isFinished());
    EXPECT_EQ(banner.getMotion().alpha, 0.0f);
}

TEST_F(HudTest, WaveBannerPutsTheDigitsSideBySideInTheMiddle)
{
    cWaveInfoEffect banner;
    banner.show(10);
    // The first frame of the hold is needed, when the scale has just reached 1. The bound of 2
    // seconds is ample for a growth of about half a second.
    for (int i = 0; i < 2000 && banner.getMotion().state != sGrowHoldFade::holding; ++i)
        banner.update(0.001f);
    const float scale = banner.getMotion().scale;
    std::vector<int> xs;
    int y = 0;
    const int width = banner.layout(xs, y);
    // The expected numbers use the scale as it is, since it may lie slightly above 1 after the
    // last step. At exactly 1 the text would be 12 + 30 = 42 wide and begin at (800 - 42) / 2 =
    // 379, with the 0 at 391 and y at (600 - 40) / 2 = 280.
    EXPECT_EQ(width, int((12 + 30) * scale));
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_EQ(xs[0], int((800 - (12 + 30) * scale) / 2));
    EXPECT_EQ(xs[1], int(float(xs[0]) + 12 * scale)) << "the 0 follows the 1";
    EXPECT_EQ(y, int((600 - 40 * scale) / 2));
}

TEST_F(HudTest, SignWaitsForItsDelay)
{
    cWaveSplash sign("game/sign.xml");
    EXPECT_EQ(sign.getDelay(), 0.5f);
    // A whole second passes, twice the delay, so a sign that counted its delay without being
    // started would show here.
    sign.update(1.0f);
    EXPECT_EQ(sign.getMotion().state, sGrowHoldFade::hidden) << "never started: never shown";
    sign.start();
    // 0.4 s is still inside the delay of 0.5 s: the sign is in its growing state but has no size
    // yet. The three steps further down bring it to 0.7 s.
    for (int i = 0; i < 4; ++i)
        sign.update(0.1f);
    EXPECT_EQ(sign.getMotion().scale, 0.0f);
    EXPECT_EQ(sign.getMotion().state, sGrowHoldFade::growing);
    for (int i = 0; i < 3; ++i)
        sign.update(0.1f);
    EXPECT_GT(sign.getMotion().scale, 0.0f);
}

TEST_F(HudTest, BadMotionTimesAreRefused)
{
    // A scale time of 0 and a negative hold are replaced by 1.0 with a warning, while the factor
    // of 0.5 is left to stand.
    services.addFile("game/bad_sign.xml",
        "<s><prefs scale_time='0' flat_time='-1' scale_factor='0.5'/><sign texture='fonts/t.png' rect='0 0 8 8'/></s>");
    sLogCapture log;
    cWaveSplash sign("game/bad_sign.xml");
    EXPECT_EQ(sign.getMotion().scaleTime, 1.0f);
    EXPECT_EQ(sign.getMotion().flatTime, 1.0f);
    EXPECT_TRUE(log.has("(WW)"));
    // A scale factor below 1 never reaches 1: the grow still ends.
    sign.start();
    // Growing normally ends once the scale reaches 1, which a factor of 0.5 can't do, so there has
    // to be another end to it. Four seconds are enough for the growth, the hold and the fade.
    for (int i = 0; i < 400; ++i)
        sign.update(0.01f);
    EXPECT_EQ(sign.getMotion().state, sGrowHoldFade::hidden);
}

// ---- Dialogs

TEST_F(HudTest, InGameMenuButtons)
{
    // The flags are separate because the buttons differ: answers is what the update returns for
    // the release, staysOpen whether the menu is still visible afterwards. Exit stays open and
    // does not answer, although its id is stored as the result.
    struct Case {
        int x;
        int id;
        bool staysOpen;
        bool answers;
    };
    // Restart, mission list, shop, options, exit, left, right, help (whose
    // page opens over the menu).
    const Case cases[] = {
        {10, cInGameMenu::kRestartId, false, true},  {60, cInGameMenu::kMissionListId, false, true},
        {110, cInGameMenu::kShopId, true, true},     {160, cInGameMenu::kOptionsId, true, true},
        {210, cInGameMenu::kExitId, true, false},    {260, 1, false, true},
        {310, 2, false, true},                       {360, cInGameMenu::kHelpId, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        cInGameMenu menu;
        int calls[7] = {};
        menu.setRestartCallback(&record, &calls[0]);
        menu.setMissionListCallback(&record, &calls[1]);
        menu.setShopCallback(&record, &calls[2]);
        menu.setOptionsCallback(&record, &calls[3]);
        menu.setLeftCallback(&record, &calls[4]);
        menu.setRightCallback(&record, &calls[5]);
        menu.setHelpCallback(&record, &calls[6]);
        menu.show(true);
        // Written out and not done with click, which returns 0 if the update does not answer and
        // so would hide the id that exit leaves in getResult.
        services.press(c.x + 5, 305);
        frame(menu);
        services.release();
        const bool answered = frame(menu);
        EXPECT_EQ(answered, c.answers);
        EXPECT_EQ(menu.getResult(), c.id);
        EXPECT_EQ(menu.isVisible(), c.staysOpen);
        // The ids stand in the order in which the callbacks were set above. The exit id is not
        // among them, so in that case all seven counts must be 0; in the others exactly one is 1.
        const int callbackIds[7] = {cInGameMenu::kRestartId, cInGameMenu::kMissionListId, cInGameMenu::kShopId,
                                    cInGameMenu::kOptionsId, 1, 2, cInGameMenu::kHelpId};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(calls[i], callbackIds[i] == c.id ? 1 : 0) << i;
        // Shop, options, exit and help leave the menu open, so it is closed before the shell
        // underneath it is shut down.
        menu.show(false);
        // The shell's frame state (the pointer the click consumed) starts anew.
        cApp::shutdown();
    }
}

TEST_F(HudTest, InGameMenuInfoHidesTheMissionInSurvival)
{
    cInGameMenu menu;
    // The mission index counts from 0 and is shown counting from 1, so index 4 reads \"5\".
    menu.setInfo(L"Green Valley", 4);
    EXPECT_EQ(textOf(menu, cInGameMenu::kWorldNameId), L"Green Valley");
    EXPECT_EQ(textOf(menu, cInGameMenu::kMissionId), L"5");
    EXPECT_TRUE(menu.getControl(cInGameMenu::kMissionId)->isVisible());
    // The same menu is filled a second time, so the number that was visible a moment ago has to be
    // hidden by setInfo itself.
    m_state->setSurvivalMode(true);
    menu.setInfo(L"Last Stand", 0);
    EXPECT_FALSE(menu.getControl(cInGameMenu::kMissionId)->isVisible());
}

TEST_F(HudTest, DefeatDialogStaysUpForTheShopOnly)
{
    struct Case {
        int x;
        int id;
        bool staysOpen;
    };
    // The button at x 310, id 2, is the one that opens the shop; the dialog has to remain so that
    // the player comes back to it.
    const Case cases[] = {{10, cGameOver::kMainMenuId, false},
                          {60, cGameOver::kMissionListId, false},
                          {260, 1, false},
                          {310, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Set before the dialog is shown, which turns the index 6 into the displayed 7.
        m_state->m_mission = 6;
        cGameOver defeat;
        int mainMenu = 0, missionList = 0, left = 0, right = 0;
        defeat.setMainMenuCallback(&record, &mainMenu);
        defeat.setMissionListCallback(&record, &missionList);
        defeat.setLeftCallback(&record, &left);
        defeat.setRightCallback(&record, &right);
        // The count is compared with its value just before show and not with 0, so the check does
        // not depend on other dialogs.
        const int openBefore = cDialog::getOpenCount();
        defeat.show(true);
        EXPECT_EQ(cDialog::getOpenCount(), openBefore) << "not counted among the open dialogs";
        EXPECT_EQ(textOf(defeat, cGameOver::kMissionId), L"7");
        EXPECT_EQ(click(defeat, c.x), c.id);
        EXPECT_EQ(defeat.isVisible(), c.staysOpen);
        EXPECT_EQ(mainMenu, c.id == cGameOver::kMainMenuId ? 1 : 0);
        EXPECT_EQ(missionList, c.id == cGameOver::kMissionListId ? 1 : 0);
        EXPECT_EQ(left + right, c.id <= 2 ? 1 : 0);
        // The shell's frame state (the pointer the click consumed) starts anew.
        cApp::shutdown();
    }
}

// Adds a finished mission's figures and a check of its four totals to the fixture.
class VictoryTest : public HudTest {
protected:
    sMissionResult result() const
    {
        // The figures all differ from one another, so a total that landed in the wrong counter
        // would be noticed.
        sMissionResult r;
        r.unitsDestroyed = 137;
        r.towersBuilt = 9;
        r.moneySpent = 1450;
        r.moneyLeft = 318;
        r.missionScore = 1914;
        r.worldScore = 5230;
        r.starsGained = 3;
        r.missionNumber = 4;
        r.worldTitle = L"Green Valley";
        return r;
    }

    void expectTotals(const cNextMission& victory)
    {
        // Labels and counters come in pairs: a counter has an odd id and its label the id just
        // below, so 112 belongs to 113 and 118 to 119.
        const int counters[] = {113, 115, 117, 119};
        const int values[] = {137, 9, 1450, 318};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(victory.getControl(counters[i] - 1)->isVisible()) << counters[i];
            EXPECT_TRUE(victory.getControl(counters[i])->isVisible()) << counters[i];
            EXPECT_EQ(counterOf(victory, counters[i]), values[i]) << counters[i];
        }
    }
};

TEST_F(VictoryTest, CountUpEndsOnTheExactTotals)
{
    cNextMission victory;
    // The first argument is the rating, which picks the award; the number shown as the mission
    // comes from the result, unchanged.
    victory.setResult(4, result());
    victory.show(true);
    EXPECT_EQ(counterOf(victory, cNextMission::kMissionNumberId), 4);
    // Until the first update neither labels nor counters show, although the result has already
    // been set and the dialog is open.
    for (int id = 112; id <= 119; ++id)
        EXPECT_FALSE(victory.getControl(id)->isVisible()) << id;

    // One counter after another: the second label shows only once the first
    // count has ended.
    frame(victory, 0.1f);
    EXPECT_TRUE(victory.getControl(113)->isVisible());
    EXPECT_FALSE(victory.getControl(115)->isVisible());
    int frames = 0;
    // The steps are driven by time, and the bound of 200 frames, 20 seconds, ends the loop if a
    // step never completes.
    while (victory.getStep() < cNextMission::kLastStep && frames < 200) {
        frame(victory, 0.1f);
        ++frames;
    }
    ASSERT_EQ(victory.getStep(), cNextMission::kLastStep);
    // More than one frame for each of the four totals: they really were counted and not just set.
    EXPECT_GT(frames, 4);
    expectTotals(victory);
    // Two more seconds for the scores and stars, which count on their own for one second and are
    // not covered by the steps.
    for (int i = 0; i < 20; ++i)
        frame(victory, 0.1f);
    EXPECT_EQ(counterOf(victory, cNextMission::kMissionScoreId), 1914);
    EXPECT_EQ(counterOf(victory, cNextMission::kWorldScoreId), 5230);
    EXPECT_EQ(counterOf(victory, cNextMission::kStarsId), 3);
}

TEST_F(VictoryTest, APressCompletesTheCountInTheSameFrame)
{
    cNextMission victory;
    victory.setResult(3, result());
    victory.show(true);
    // A short first frame leaves the count unfinished, so there is something for the press to
    // complete.
    frame(victory, 0.05f);
    services.press(700, 500);
    // No time passes in this frame, so the jump to the last step can come from the press alone.
    // The point (700, 500) lies on none of the buttons.
    frame(victory, 0.0f);
    EXPECT_EQ(victory.getStep(), cNextMission::kLastStep);
    expectTotals(victory);
    services.release();
    frame(victory);

    // Rating 3: silver alone.
    EXPECT_FALSE(victory.getControl(cNextMission::kBronzeId)->isVisible());
    EXPECT_TRUE(victory.getControl(cNextMission::kSilverId)->isVisible());
    EXPECT_FALSE(victory.getControl(cNextMission::kGoldId)->isVisible());

    // A second result starts the count again from nothing.
    victory.setResult(2, result());
    // The step, the value and the visibility all have to go back, or the second count would begin
    // with the first one's totals on screen.
    EXPECT_EQ(victory.getStep(), 0);
    EXPECT_EQ(counterOf(victory, 113), 0);
    EXPECT_FALSE(victory.getControl(113)->isVisible());
    EXPECT_TRUE(victory.getControl(cNextMission::kBronzeId)->isVisible());
}

TEST_F(VictoryTest, ButtonsCallTheirCallbacksAndClose)
{
    cNextMission victory;
    int mainMenu = 0, missionList = 0, left = 0;
    victory.setMainMenuCallback(&record, &mainMenu);
    victory.setMissionListCallback(&record, &missionList);
    victory.setLeftCallback(&record, &left);
    victory.setResult(4, result());
    victory.show(true);
    // The press itself completes the count, so the release is answered.
    EXPECT_EQ(click(victory, 10), cNextMission::kMainMenuId);
    EXPECT_EQ(mainMenu, 1);
    EXPECT_FALSE(victory.isVisible());
    // The click has consumed the pointer for the shell's frame; without the shutdown the second
    // click would not reach the dialog.
    cApp::shutdown();

    // The same dialog is used again after it has closed, with its callbacks still set.
    victory.setResult(4, result());
    victory.show(true);
    EXPECT_EQ(click(victory, 260), 1);
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(victory.isVisible());
    // Neither click was on the mission list button, so its callback must not have run.
    EXPECT_EQ(missionList, 0);
}

// ---- The shipped layouts

TEST_F(HudTest, ShippedLayoutsNameEveryPartTheCodeReads)
{
    // These replace the fixture's small layouts under the same paths, so the objects built below
    // read the real files.
    for (const char* name : {"statistic", "next_attack", "digits", "hard_complexity_sign", "in_game_menu",
                             "game_over", "next_mission"}) {
        const std::string path = std::string("game/") + name + ".xml";
        std::ifstream in(std::string(QM_SOURCE_DIR) + "/data/" + path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // A file that can't be opened also gives empty text, so this one check covers a wrong
        // source directory, a missing file and an empty one.
        ASSERT_FALSE(text.str().empty()) << path;
        services.addFile(path, text.str());
    }
    sLogCapture log;
    {
        // The objects live in a block of their own, so they are destroyed before the log is read
        // and lines from their destructors are examined too.
        cStatistic panel;
        cNextAttack nextAttack(nullptr);
        cWaveInfoEffect banner;
        cWaveSplash sign("game/hard_complexity_sign.xml");
        cInGameMenu menu;
        cGameOver defeat;
        cNextMission victory;
        for (int digit = 0; digit < 10; ++digit)
            EXPECT_TRUE(banner.getDigit(digit)) << digit;
        EXPECT_TRUE(panel.getMoneyCounter() && panel.getLivesCounter());
        EXPECT_TRUE(nextAttack.getCounter() && nextAttack.getCounter()->getFont());
        // The loop counts through the ids and so depends on their having no gaps; a new id in
        // between has to have a control in the layout.
        for (int id = cInGameMenu::kWorldNameId; id <= cInGameMenu::kExitId; ++id)
            EXPECT_TRUE(menu.getControl(id)) << id;
        // The two share buttons lie within the range of ids but may be absent from the layout, so
        // they are excused by name.
        for (int id = cNextMission::kMainMenuId; id <= cNextMission::kSavedId + 1; ++id)
            EXPECT_TRUE(victory.getControl(id) || id == cNextMission::kFacebookId || id == cNextMission::kTwitterId)
                << id;
        EXPECT_TRUE(defeat.getLeftButton() && defeat.getRightButton());
        EXPECT_TRUE(menu.getLeftButton() && menu.getRightButton());
        EXPECT_TRUE(victory.getLeftButton() && victory.getRightButton());
    }
    // Pictures and texts are not loaded here; every part the code names is.
    for (const std::string& line : log.lines) {
        // The pictures and fonts named by the real layouts are not supplied to the test, so lines
        // about them are expected and must not hide a part that is truly missing.
        const bool unloaded = line.find("Picture '") != std::string::npos || line.find("font") != std::string::npos;
        const bool missing = line.find("not found") != std::string::npos ||
            line.find("Can't load") != std::string::npos || line.find("(WW)") != std::string::npos;
        // A line fails the test if it reports something missing or a warning and is not about a
        // picture or font.
        EXPECT_FALSE(missing && !unloaded) << line;
    }
}

// ---- Share text

TEST(ShareMessageTest, BodiesAreCheckedBeforeTheyAreFilled)
{
    // A body must ask for a number, a string and two more numbers, in that order. %i and %ls are
    // accepted as well as %d and %s, and %% gives a percent sign; a width, a fifth placeholder or
    // a lone % at the end is refused.
    struct Case {
        const wchar_t* body;
        bool filled;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"Mission %d of %s: %d points, %d in the world!", true, L"Mission 4 of Hills: 1914 points, 5230 in the world!"},
        {L"%i/%ls/%d/%d 100%%", true, L"4/Hills/1914/5230 100%"},
        {L"%s %d %d %d", false, L"%s %d %d %d"},
        {L"%d %s %d", false, L"%d %s %d"},
        {L"%d %s %d %d %d", false, L"%d %s %d %d %d"},
        {L"%d %s %d %n", false, L"%d %s %d %n"},
        {L"%d %s %5d %d", false, L"%d %s %5d %d"},
        {L"%d %s %d %d %", false, L"%d %s %d %d %"},
        {L"no placeholders", false, L"no placeholders"},
    };
    for (const Case& c : cases) {
        sLogCapture log;
        // The string starts with old contents to show that it is overwritten in both outcomes:
        // with the filled text, or with the body as it was given.
        std::wstring out = L"left over";
        EXPECT_EQ(formatShareMessage(c.body, 4, L"Hills", 1914, 5230, out), c.filled) << c.body;
        EXPECT_EQ(out, c.text);
        // A capture is made for each case, so an error logged for an earlier body can't count for
        // this one.
        EXPECT_EQ(log.has("(EE)"), !c.filled);
    }

    // A long title is cut at the body's length plus 100 characters.
    const std::wstring body = L"%d %s %d %d";
    std::wstring out;
    EXPECT_TRUE(formatShareMessage(body, 1, std::wstring(500, L'x'), 2, 3, out));
    // The body has 11 characters, so the result is cut at 111, where the whole text would have had
    // 506. Cutting still counts as success, and the two scores at the end are lost with the tail.
    EXPECT_EQ(out.size(), body.size() + 100);
    EXPECT_EQ(out.substr(0, 4), L"1 xx");
}

} // namespace
