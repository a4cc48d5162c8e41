// The winter feast on the shipped data with fixed steps: the New Year gifts
// grant the four supplies and reach their banner whatever the layout, the
// grants outlive a restart, Santa's gifts drop on schedule and burst when
// clicked, and the mission stands still until the gifts' view is closed.
#include "game/missionServices.h"
#include "system/shellFixture.h"

#include "events/cMissionOffers.h"
#include "events/cNewYearRescueView.h"
#include "events/cSantaClausEffect.h"
#include "game/hud/cBonusDialog.h"
#include "game/mission/iNewYearView.h"
#include "game/mission/iSantaEffect.h"
#include "game/state/cPriceTable.h"
#include "game/state/cSuppliesControl.h"
#include "system/app/cApp.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"

#include "cProfile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using missiontest::cMissionServices;

namespace {

// Fifty frames a second. The tests count time in these steps, so a limit of 3000 steps is one
// minute of play.
constexpr float kStep = 0.02f;
// The index is the supply's kind, and the tests pass the same number to isAvailable() and
// getPrizeButton(). Reordering the names would compare one supply's counter with another's button.
const char* const kCounters[4] = {"autorepairs", "ressurections", "securitystrikes", "godhands"};

// Holds what the feast's tests share. The effects and views are built in the tests themselves,
// after SetUp, and are gone before TearDown takes the services away.
class Feast : public testing::Test {
protected:
    void SetUp() override
    {
        // The services hold the game state, so they are made first; the supplies and the price
        // table are created while they exist.
        m_services = std::make_unique<cMissionServices>();
        m_supplies = std::make_unique<cSuppliesControl>();
        m_prices = std::make_unique<cPriceTable>();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the supplies and prices go while the services still stand, and the
        // application's shutdown comes last, when nothing of the fixture is left.
        m_prices.reset();
        m_supplies.reset();
        m_services.reset();
        cApp::shutdown();
    }
    cGameState& state() { return *m_services->state; }
    // The default of -7 is neither the locked value -1 nor an empty counter's 0, so a counter that
    // was never stored shows up as such in a failure.
    int counter(int kind) { return state().getInt(kCounters[kind], -7); }
    // One frame of the shell's input, then `update`.
    void frame() { m_services->input->update(); }
    // Press and release go into separate frames, with an update after each, so that the widget can
    // see the button down before it sees it up. The cursor takes whole pixels, so the fraction of
    // `at` is cut off.
    void click(const Vector2& at, const std::function<void()>& update)
    {
        m_services->keys->cursorX = int(at.x);
        m_services->keys->cursorY = int(at.y);
        m_services->keys->mouse.push_back({0, true});
        frame();
        update();
        m_services->keys->mouse.push_back({0, false});
        frame();
        update();
    }
    // Steps the view until its banner is up; answers the seconds it took.
    float runToBanner(cNewYearRescueView& view)
    {
        float t = 0.0f;
        // The limit turns a stuck sequence into a failed check instead of an endless loop: without
        // a banner the result is at least 30, and the callers expect less. A banner that is up
        // already gives 0.
        for (; t < 30.0f && !view.isBannerShown(); t += kStep)
            view.update(kStep);
        return t;
    }

    std::unique_ptr<cMissionServices> m_services;
    std::unique_ptr<cSuppliesControl> m_supplies;
    std::unique_ptr<cPriceTable> m_prices;
};

TEST_F(Feast, TheGiftsGrantEverySupplyTheirAmountAndKeepIt)
{
    // Autorepair and god hand are the player's, resurrection is locked
    // (-1), the security strike has never been stored.
    state().setInt(kCounters[0], 4);
    state().setInt(kCounters[1], -1);
    state().setInt(kCounters[3], 0);
    state().setInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 0);
    cNewYearRescueView view;
    ASSERT_TRUE(view.isLoaded());
    bool closed = false;
    // The handler has no captures, so it reaches the flag through the data pointer given beside
    // it.
    view.setCloseHandler([](void* data) { *static_cast<bool*>(data) = true; }, &closed);
    view.show(true);
    EXPECT_LT(runToBanner(view), 30.0f);
    EXPECT_EQ(view.getStep(), cNewYearRescueView::STEP_DONE);
    // An amount is added to what the player has, but a locked or unstored counter starts from
    // zero. With 4 autorepairs and an amount of 5 the result is 9; a resurrection at -1 with an
    // amount of 5 becomes 5, not 4.
    const int expected[4] = {4 + int(view.getAmount(0)), int(view.getAmount(3)), int(view.getAmount(5)),
                             int(view.getAmount(6))};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kCounters[kind]);
        EXPECT_EQ(counter(kind), expected[kind]);
        // The supply that began as locked must be usable too, so the grant is also an unlocking.
        EXPECT_TRUE(m_supplies->isAvailable(kind, true));
        ASSERT_NE(view.getPrizeButton(kind), nullptr);
        EXPECT_FALSE(view.getPrizeButton(kind)->isGrayed());
    }
    // A restart of the program: the grants were saved as they came.
    m_supplies.reset();
    m_services->state.reset();
    // Both the profile's instance and its static properties go, so load() has to bring the
    // counters back from storage. The test itself calls no save; the values can survive only if
    // the grants stored them.
    delete Engine::cProfile::getInstance();
    Engine::cProfile::clearProperties();
    m_services->state = std::make_unique<cGameState>();
    m_services->state->load();
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(counter(kind), expected[kind]) << kCounters[kind];
}

TEST_F(Feast, LayoutsThatStopTheSequenceStillReachTheBanner)
{
    // A complete prize: a text, a button with its normal and grayed pictures, and a lock picture.
    // The cases below repeat it to fill the four places.
    const std::string prize = "<prize><text font='fonts/button.fnt' texture='fonts/button.png' speed='0.2'/>"
                              "<icon><button><out texture='shop/supply_repair_out.png' hotspot='52 52'/>"
                              "<grayed texture='shop/supply_repair_grayed.png' hotspot='52 52'/></button>"
                              "<icon_lock texture='feast/lock_small.png'/></icon></prize>";
    // The same prize without its icon node. In the second place it costs one grant, so that case
    // expects 3 and not 4.
    const std::string bare = "<prize><text font='fonts/button.fnt' texture='fonts/button.png'/></prize>";
    // The idle times of 0 and below must not stop the sequence, and neither must a prize that
    // cannot be shown or an empty list. The banner is expected in each case, whatever the number
    // of grants.
    const struct Case {
        const char* name;
        const char* idle;
        std::string prizes;
        int granted; // kinds that get their amount
    } cases[] = {
        {"idle time 0", "0", prize + prize + prize + prize, 4},
        {"idle time below 0", "-1", prize + prize + prize + prize, 4},
        {"a prize without its picture", "0.1", prize + bare + prize + prize, 3},
        {"no prizes at all", "0.1", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A common start of 1 for the four counters makes a grant easy to tell: 1 + 5 = 6. It also
        // wipes what the previous case granted, since the state is shared by the loop.
        for (int kind = 0; kind < 4; ++kind)
            state().setInt(kCounters[kind], 1);
        // Both amounts of a supply, _0 and _1, are 5, so the sum does not depend on which of the
        // two the view takes. The short times keep a case well below the limit of 30 seconds.
        const std::string text = std::string("<v idle_time='") + c.idle +
                                 "' unlock_time='0.1' unlock_effect_time='0.1' banner_effect_time='0.2'>"
                                 "<banner texture='feast/banner.png'/>"
                                 "<prizes autorepair_0='5' autorepair_1='5' ressurection_0='5' ressurection_1='5' "
                                 "security_strike_0='5' security_strike_1='5' god_hand_0='5' god_hand_1='5'>" +
                                 c.prizes + "</prizes></v>";
        // Declared before the view, so the document is still there when the view is destroyed.
        auto xml = shelltest::parseXML(text);
        cNewYearRescueView view(xml.get());
        view.show(true);
        EXPECT_LT(runToBanner(view), 30.0f);
        int granted = 0;
        // The comparison adds 1 for a counter at exactly 6. A supply granted twice would stand at
        // 11 and not be counted, so a double grant fails as well.
        for (int kind = 0; kind < 4; ++kind)
            granted += counter(kind) == 6;
        EXPECT_EQ(granted, c.granted);
    }
}

TEST_F(Feast, TheViewClosesOnlyOnceItsBannerIsUp)
{
    cNewYearRescueView view;
    bool closed = false;
    view.setCloseHandler([](void* data) { *static_cast<bool*>(data) = true; }, &closed);
    view.show(true);
    // One step is far too short for the sequence, so a banner here would mean that the view
    // skipped its gifts.
    view.update(kStep);
    EXPECT_FALSE(view.isBannerShown());
    runToBanner(view);
    ASSERT_TRUE(view.isBannerShown());
    // The button is looked up after the banner is up, and it must be visible before the click, or
    // the click would prove nothing.
    guiObject* button = view.getControl(cNewYearRescueView::ID_BUY_STARS);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // The point to click is the position plus the origin, as in the click on a gift further below.
    const Vector2 at = static_cast<guiButton*>(button)->getPosition() + button->getOrigin();
    // The callback gives the view its own update after the input of each of the two frames; the
    // close handler has run by the time click() returns.
    click(at, [&] { view.update(kStep); });
    EXPECT_TRUE(closed);
}

// A sleigh with `gifts` gifts, a drop period and a flight time; each gift
// waits 0.5 s, rocks 0.5 s and bursts in 0.2 s after a flight of 0.3 s.
std::string sleigh(int gifts, const char* period, const char* flight, const char* delay = "0.5")
{
    // The sleigh goes from x = 700 to x = -100 at a height of 60 within the flight time and starts
    // without delay. Period, flight and gift delay are texts because they go into the attributes
    // unchanged, which lets a test pass a bad value.
    std::string text = std::string("<s fly_time='") + flight + "' delay='0' start_pos='700 60' hide_pos='-100 60' "
                       "prize_drop_period='" + period + "'><prizes>";
    // The gifts aim at x = 150, 300, 450 and so on at the same height, so no two of them land on
    // one spot and a click meets a single gift.
    for (int i = 0; i < gifts; ++i)
        text += std::string("<gift aim='") + std::to_string(150 + 150 * i) + " 400' max_arc='0 -40' fly_time='0.3' "
                "delay='" + delay + "' rock_time='0.5' rock_period='0.25' sector='20' fly_to_hide_time='0.2'>"
                "<button><out texture='feast/gift.png' hotspot='20 20'/></button></gift>";
    return text + "</prizes><santa_claus texture='feast/sleigh.png' rect='0 0 96 64' frames='2' fps='4'/>"
                  "<reindeer><d texture='feast/reindeer.png' rect='0 0 48 48' frames='2'/></reindeer></s>";
}

TEST_F(Feast, GiftsDropOnScheduleAndTheSleighFinishes)
{
    // Three gifts at a period of 1 s drop at 1, 2 and 3 s, within the flight of 3.5 s. The last
    // one needs 0.3 + 0.5 + 0.5 + 0.2 = 1.5 s more, so the effect outlasts the flight and ends at
    // about 4.5 s.
    auto xml = shelltest::parseXML(sleigh(3, "1", "3.5"));
    cSantaClausEffect effect(xml.get());
    ASSERT_TRUE(effect.isValid());
    std::vector<float> drops;
    float t = 0.0f;
    for (; t < 20.0f && !effect.isFinished(); t += kStep) {
        effect.update(kStep);
        // The number of recorded drops is also the index of the next gift to watch, which relies
        // on the gifts dropping in list order. The inner loop would record two drops of one frame
        // separately.
        while (drops.size() < effect.getPrizes().size() && effect.getPrizes()[drops.size()]->m_dropped)
            drops.push_back(t);
    }
    ASSERT_EQ(drops.size(), 3u);
    // The time is advanced after the update, so a drop in the fiftieth update is noted as 0.98 and
    // not 1.00. The tolerance of 0.05 covers that and one step more.
    for (size_t i = 0; i < drops.size(); ++i)
        EXPECT_NEAR(drops[i], float(i + 1), 0.05f) << "gift " << i;
    EXPECT_TRUE(effect.isFinished());
    // The comparison is exact: the last step has to put the sleigh on its end point, not past it
    // by the rest of a frame.
    EXPECT_EQ(effect.getSleighPosition(), Vector2(-100, 60));
    // A finished gift stays in the list, hidden and resting exactly on its aim.
    for (const auto& prize : effect.getPrizes()) {
        EXPECT_TRUE(prize->isDone());
        EXPECT_FALSE(prize->isVisible());
        EXPECT_EQ(prize->getPosition(), Vector2(prize->m_aim));
    }
}

TEST_F(Feast, AGiftNotDroppedByTheEndOfTheFlightCountsAsFinished)
{
    // A long frame lets the flight end before the last drop.
    auto xml = shelltest::parseXML(sleigh(3, "1", "3.5"));
    cSantaClausEffect effect(xml.get());
    // The frames end at 0.02, 1.22, 2.42 and 3.62 s. The third drop, due at 3 s, and the end of
    // the flight at 3.5 s fall into the same frame, and the end of the flight wins. The effect
    // must not wait for a gift that will not come.
    for (int i = 0; i < 200 && !effect.isFinished(); ++i)
        effect.update(i == 0 ? kStep : 1.2f);
    EXPECT_TRUE(effect.isFinished());
    EXPECT_FALSE(effect.getPrizes().back()->m_dropped);
}

TEST_F(Feast, DataWhoseGiftsCannotAllDropIsRefused)
{
    // The number of gifts times the period must be less than the flight: 3 x 1 < 3.5 is accepted
    // above, while 3 x 1 = 3 and 4 x 1 > 3.5 are refused. A period of 0 would pass that
    // comparison, so it needs a refusal of its own.
    const struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"gifts x period equal to the flight", sleigh(3, "1", "3")},
        {"gifts x period beyond the flight", sleigh(4, "1", "3.5")},
        {"a drop period of 0", sleigh(2, "0", "3.5")},
        {"a negative gift delay", sleigh(2, "1", "3.5", "-1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture in each round, so that an error logged for one case cannot satisfy the
        // check of the next.
        shelltest::sLogCapture log;
        auto xml = shelltest::parseXML(c.text);
        cSantaClausEffect effect(xml.get());
        EXPECT_FALSE(effect.isValid());
        // A refused effect reports itself finished at once, so code that waits for its end is not
        // held up.
        EXPECT_TRUE(effect.isFinished());
        EXPECT_TRUE(log.has("(EE)"));
    }
    // The counterpart to the refusals: the effect built without a document must pass the same
    // rules.
    cSantaClausEffect shipped;
    EXPECT_TRUE(shipped.isValid());
}

TEST_F(Feast, AClickedGiftBurstsAtOnce)
{
    // With a delay of 30 s the gift would lie there far longer than the test runs, so a burst
    // within it can come only from the click.
    auto xml = shelltest::parseXML(sleigh(1, "1", "3.5", "30"));
    cSantaClausEffect effect(xml.get());
    auto& gift = *effect.getPrizes().front();
    float t = 0.0f;
    // The gift drops at 1 s and flies for 0.3 s, so it lands at about 1.3 s. Both conditions are
    // asked, so a gift still aboard the sleigh does not end the loop.
    for (; t < 5.0f && !(gift.m_dropped && gift.hasLanded()); t += kStep)
        effect.update(kStep);
    ASSERT_TRUE(gift.hasLanded());
    effect.update(kStep);
    EXPECT_GT(gift.m_delay, 20.0f); // it would wait half a minute
    const Vector2 at = gift.getPosition() + gift.getOrigin();
    click(at, [&] { effect.update(kStep); });
    // The click does not burst the gift directly: it uses up the waiting time, and the usual
    // rocking and bursting follow.
    EXPECT_LE(gift.m_delay, 0.0f);
    // 100 steps are 2 s, enough for the rocking of 0.5 s and the burst of 0.2 s.
    for (int i = 0; i < 100 && !gift.isDone(); ++i)
        effect.update(kStep);
    EXPECT_TRUE(gift.isDone()) << "rocks at most until it is upright, then bursts";
}

TEST_F(Feast, TheMissionWaitsForTheSleighAndTheGiftsView)
{
    // 200 is the world's number; the game works with its index, which is negative when the world
    // is not found.
    const int world = cWorld::findWorldIndex(200);
    ASSERT_GE(world, 0);
    EXPECT_EQ(cWorld::getHolidayNumber(world), 2u);
    cMissionOffers offers;
    EXPECT_FALSE(offers.getStarOffers().christmas.active);
    cGame& game = m_services->build(world, 0);
    // The offers are handed over before the mission starts, because the New Year view checked
    // after the start is created through them.
    game.setOffers(&offers);
    ASSERT_TRUE(game.startMission(world, 0));
    ASSERT_NE(game.getNewYearView(), nullptr);
    game.setPaused(false);
    // Seven of the world's boxes: no sleigh yet.
    state().m_prizeBoxMask = 0x7F;
    game.tryStartSantaEffect();
    EXPECT_EQ(game.getSantaEffect(), nullptr);
    // 0x7F has the seven lowest bits set and 0xFF adds the eighth. The sleigh needs the full mask;
    // the same call with seven bits has just left no effect.
    state().m_prizeBoxMask = 0xFF;
    offers.startChristmasOffer(); // the eighth box taken
    EXPECT_TRUE(offers.getStarOffers().christmas.active);
    EXPECT_GT(offers.getStarOffers().christmas.percent, 0);
    game.tryStartSantaEffect();
    ASSERT_NE(game.getSantaEffect(), nullptr);
    bool viewSeen = false;
    // The loop stops on the first frame in the New Year state, before the view has had time to run
    // its sequence.
    for (int i = 0; i < 3000 && !viewSeen; ++i) {
        m_services->update(kStep);
        viewSeen = game.getState() == cGame::STATE_NEW_YEAR;
    }
    ASSERT_TRUE(viewSeen) << "a burst gift opens the New Year view";
    iNewYearView* view = game.getNewYearView();
    EXPECT_TRUE(view->isVisible());
    for (int i = 0; i < 3000 && !view->isBannerShown(); ++i)
        m_services->update(kStep);
    ASSERT_TRUE(view->isBannerShown());
    // The banner alone does not end the state; the mission goes on after the player's answer.
    EXPECT_EQ(game.getState(), cGame::STATE_NEW_YEAR) << "the view waits for the player";
    cApp::s_backPressed = true; // Escape closes it once the banner is up
    m_services->update(kStep);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(game.getState(), cGame::STATE_PLAYING);
    // Later gifts burst without opening the view again; the sleigh ends.
    for (int i = 0; i < 3000 && !game.getSantaEffect()->isFinished(); ++i)
        m_services->update(kStep);
    EXPECT_TRUE(game.getSantaEffect()->isFinished());
    EXPECT_EQ(game.getState(), cGame::STATE_PLAYING);
    EXPECT_FALSE(view->isVisible());
}

// The eighth box can land after its mission has ended: the sleigh then
// comes in the world's next mission, and only once a world.
TEST_F(Feast, AnEighthBoxTakenAsTheMissionEndedBringsTheSleighNextMissionOnce)
{
    const int world = cWorld::findWorldIndex(200);
    ASSERT_GE(world, 0);
    cMissionOffers offers;
    cGame& game = m_services->build(world, 0);
    game.setOffers(&offers);
    const char* sleighKey = "world_200_sleigh_came";
    // The full mask is stored under the world's own key before the start, so the mission finds the
    // boxes complete although none is taken during it.
    state().setInt("prize_box_completed_in_world_200_state", 0xFF);
    ASSERT_TRUE(game.startMission(world, 1));
    game.setPaused(false);
    m_services->update(kStep);
    // Nothing here calls tryStartSantaEffect(): the mission starts the sleigh by itself within its
    // first frame.
    ASSERT_NE(game.getSantaEffect(), nullptr);
    // The mark is set as soon as the sleigh comes, not when it has finished, so leaving the
    // mission early does not bring it again.
    EXPECT_EQ(state().getInt(sleighKey, 0), 1);

    ASSERT_TRUE(game.startMission(world, 1));
    game.setPaused(false);
    // The first mission needed one frame to start the sleigh, so ten without one show that the
    // stored mark holds it back, though the box mask is still full.
    for (int i = 0; i < 10; ++i)
        m_services->update(kStep);
    EXPECT_EQ(game.getSantaEffect(), nullptr) << "the sleigh came already";
}

// Offers whose bonus is always due: the mission alone decides when to ask.
class cDueBonusOffers : public iMissionOffers {
public:
    // Counts the starts, so a test can tell one start from none and from a repeated one.
    int m_started = 0;
    bool isBonusOfferDue() override { return true; }
    void startBonusOffer() override { ++m_started; }
    void startChristmasOffer() override {}
    // No view and no sleigh: a mission given these offers has to run with null for both.
    std::unique_ptr<iNewYearView> createNewYearView() override { return nullptr; }
    std::unique_ptr<iSantaEffect> createSantaEffect() override { return nullptr; }
};

TEST_F(Feast, TheBonusOfferIsAskedOnceARunAndItsButtonStartsIt)
{
    cDueBonusOffers offers;
    cGame& game = m_services->build(0, 0);
    game.setOffers(&offers);
    ASSERT_TRUE(game.startMission(0, 0));
    game.setPaused(false);
    m_services->update(kStep);
    // The dialog belongs to the game and is gone once it is answered, so this pointer must not be
    // used after the clicks below.
    cBonusDialog* dialog = game.getBonusOffer();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(game.isBusy()) << "the question holds the battle";

    // The action button starts the offer once; the question does not come
    // back in this run. Its hotspot is its middle, within the dialog; the
    // shell's frame reads the keys itself.
    auto* action = dynamic_cast<guiButton*>(dialog->getControl(cBonusDialog::kActionId));
    ASSERT_NE(action, nullptr);
    // The button's position is relative to the dialog, hence the sum. It is taken before the
    // click, while the dialog still exists.
    const Vector2 at = dialog->getPosition() + action->getPosition();
    m_services->keys->cursorX = int(at.x);
    m_services->keys->cursorY = int(at.y);
    m_services->keys->mouse.push_back({0, true});
    m_services->update(kStep);
    m_services->keys->mouse.push_back({0, false});
    m_services->update(kStep);
    EXPECT_EQ(offers.m_started, 1);
    EXPECT_EQ(game.getBonusOffer(), nullptr);
    // One second of play with offers that still call the bonus due, so only the mission's own
    // memory of having asked keeps the dialog away.
    for (int i = 0; i < 50; ++i)
        m_services->update(kStep);
    EXPECT_EQ(game.getBonusOffer(), nullptr);

    // A new run asks again; declined, nothing starts.
    ASSERT_TRUE(game.startMission(0, 0));
    game.setPaused(false);
    m_services->update(kStep);
    ASSERT_NE(game.getBonusOffer(), nullptr);
    // The back request declines: the dialog goes, and the count stays at the 1 of the first run.
    cApp::s_backPressed = true;
    m_services->update(kStep);
    EXPECT_EQ(game.getBonusOffer(), nullptr);
    for (int i = 0; i < 50; ++i)
        m_services->update(kStep);
    EXPECT_EQ(game.getBonusOffer(), nullptr);
    EXPECT_EQ(offers.m_started, 1);
}

} // namespace
