// The Halloween mission's evil, its bubble and the amenities and nasties,
// on the shipped Halloween world (world 100, mission 2) with the seeded
// generator, on the recording device.
#include "game/missionFixture.h"
#include "game/missionPlay.h"

#include "events/cAmenitiesManager.h"
#include "events/cAmenity1.h"
#include "events/cAmenity3.h"
#include "events/cAmenityBase.h"
#include "events/cEvilView.h"
#include "events/cHalloween2013ComplexitySelector.h"
#include "events/cNastiesManager.h"
#include "events/cNasty1.h"
#include "events/cNasty2.h"
#include "events/cNastyBase.h"
#include "events/halloweenParts.h"
#include "game/hud/cStatistic.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersManager.h"
#include "game/units/cEnemyBase.h"
#include "game/units/cEnemyManager.h"
#include "game/world/cMissionManager.h"
#include "game/world/cWave.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"

#include "cXML.h"
#include "cStringManager.h"

#include <gtest/gtest.h>

namespace {

using missiontest::MissionFixture;

// The world's number in the data, not its index; halloween() looks the index up.
constexpr int kHalloweenWorld = 100;

// The length is passed along with the text, and the caller owns the document, which must live as
// long as the nodes taken from it.
std::unique_ptr<Engine::cXML> parseXml(const std::string& text)
{
    return std::make_unique<Engine::cXML>(text.data(), text.size());
}

// Adds the string manager and the Halloween parts to the mission fixture, with helpers that bring
// the evil and its bubble up and answer it.
class Halloween : public MissionFixture {
protected:
    void SetUp() override
    {
        MissionFixture::SetUp();
        m_strings = std::make_unique<Engine::cStringManager>();
    }
    void TearDown() override
    {
        // The back request is static and would otherwise reach the next test's first frame. The
        // strings go after the base has taken the mission down, so they outlive its texts.
        cApp::clearBackRequest();
        MissionFixture::TearDown();
        m_strings.reset();
    }

    // The Halloween mission with its parts, at its first wave.
    cGame& halloween()
    {
        const int world = cWorld::findWorldIndex(kHalloweenWorld);
        EXPECT_GE(world, 0);
        // Missions are counted from 0 here, so index 1 is the world's second mission. A test that
        // calls this in a loop gets a new game in each round and must fetch the evil and the
        // bubble again.
        cGame& game = build(world, 1);
        game.setHalloweenParts(makeHalloweenParts());
        EXPECT_TRUE(m_state->isHalloweenMission());
        return game;
    }

    // The shipped node "model"/<list> of the view file, kept for the test.
    Engine::iXML* modelList(const char* list)
    {
        // The returned node belongs to the document held in m_view, so it is valid until
        // releaseView(). A second call before that would overwrite the pointer to the first
        // document. A missing file, model or list gives null.
        m_view = acquireLayout(cGame::kHalloweenViewFile);
        Engine::iXML* model = nullptr;
        Engine::iXML* node = nullptr;
        if (m_view && m_view->getChild("model", model) && model)
            model->getChild(list, node);
        return node;
    }

    void releaseView() { releaseLayout(&m_view); }

    int buildTowers(cGame& game, int count)
    {
        // Money is raised so that price does not limit the building. It stays that high, so a test
        // that depends on the amount sets it again afterwards.
        m_state->setMoney(100000);
        int built = 0;
        for (const auto& place : missiontest::placesBesideTheRoad(game)) {
            if (built == count)
                break;
            // A place where building fails is passed over. The result can be less than `count`
            // when the places run out, so tests that need an exact number compare it.
            built += missiontest::buildTowerAt(game, 0, place) ? 1 : 0;
        }
        return built;
    }

    // Frames until the evil's bubble is up (or the limit).
    cHalloween2013ComplexitySelector* waitForBubble(cEvilView& view, float dt, int limit = 2000)
    {
        // The bubble does not exist at first, so the pointer is tested before its visibility. At
        // the limit the result may be null or still hidden, and the callers check it.
        for (int i = 0; i < limit && !(view.getSelector() && view.getSelector()->isVisible()); ++i)
            frame(dt);
        return view.getSelector();
    }

    // The bubble's button `id`, as the back request stands for it.
    void press(cHalloween2013ComplexitySelector& bubble, int id)
    {
        // The result is set first, because the back request then closes the bubble with it. The
        // request is cleared after one frame, or the next frame would act on it again.
        bubble.setBackResult(id);
        cApp::s_backPressed = true;
        frame();
        cApp::clearBackRequest();
    }

    // Null when there is no evil or when the view is of another class.
    cEvilView* evil() const { return dynamic_cast<cEvilView*>(m_game->getEvilView()); }

    std::unique_ptr<Engine::cStringManager> m_strings;
    Engine::iXML* m_view = nullptr;
};

TEST_F(Halloween, TheChanceDecidesAndAResumedEvilComesForSure)
{
    halloween();
    cEvilView view;
    // A chance of exactly 0 or 1 would make the counts below meaningless, so it is ruled out
    // first.
    ASSERT_GT(view.getProbability(), 0.0f);
    ASSERT_LT(view.getProbability(), 1.0f);
    int shown = 0;
    // With 200 tries both outcomes have to turn up: a count of 0 or 200 would mean that the chance
    // is ignored.
    for (int i = 0; i < 200; ++i)
        shown += view.tryShow(i) ? 1 : 0;
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 200);
    // A negative argument skips the draw, which is how an evil that was already due comes back for
    // certain.
    EXPECT_TRUE(view.tryShow(-1)) << "forced after a resume";
    EXPECT_TRUE(view.isShown());
    EXPECT_TRUE(view.getImage() != nullptr) << "one of the shipped evils is drawn";
    EXPECT_TRUE(view.hasSnow());
}

TEST_F(Halloween, AnEvilComesAfterItsDelayOfGameTimeAndPausesTheMission)
{
    for (bool speedUp : {false, true}) {
        SCOPED_TRACE(speedUp ? "speed-up" : "normal speed");
        cGame& game = halloween();
        game.createEvilView();
        ASSERT_TRUE(game.getEvilFlag());
        cEvilView* view = evil();
        ASSERT_NE(view, nullptr);
        const float delay = view->getDelay();
        ASSERT_GT(delay, 0.0f);
        game.setPaused(false);
        m_state->m_speedUp = speedUp; // as the ticked speed-up box leaves it
        // The delay runs in game time, so speed shortens the wait: a delay of 10 s at a factor of
        // 2 is over after 5 s of frames.
        const float factor = speedUp ? float(m_state->m_speedFactor) : 1.0f;
        const float dt = 0.05f;
        float real = 0.0f;
        while (!view->hasArrived() && real < 100.0f) {
            frame(dt);
            real += dt;
        }
        // Two frames of tolerance, 0.1 s, for the frame in which the delay runs out and for
        // rounding in the sum.
        EXPECT_NEAR(real, delay / factor, 2 * dt);
        EXPECT_TRUE(game.isPaused());
        EXPECT_TRUE(game.isBusy()) << "the lessons wait for the evil";
        // The mission is paused by now, so the bubble can appear only if the evil's own animation
        // goes on during the pause.
        auto* bubble = waitForBubble(*view, dt);
        ASSERT_NE(bubble, nullptr);
        EXPECT_TRUE(bubble->isVisible());
    }
}

TEST_F(Halloween, PayingExactlyThePriceStartsAnAmenityAndTheMissionStaysPaused)
{
    cGame& game = halloween();
    // Towers are there so that effects which need one can be drawn as well.
    buildTowers(game, 2);
    game.createEvilView();
    auto* bubble = waitForBubble(*evil(), 0.1f);
    ASSERT_NE(bubble, nullptr);
    const int price = bubble->getEasy().cost;
    ASSERT_GT(price, 0);
    // The boundary case: having just the price is enough, and the count ends at 0. The price is
    // read from the bubble, so a change in the data does not break the test.
    m_state->setStars(price);
    press(*bubble, cHalloween2013ComplexitySelector::kApplyId);
    EXPECT_EQ(m_state->getStars(), 0);
    EXPECT_TRUE(game.getAmenities()->isAnyActive());
    // Type 0 stands for an amenity and type 1, after a refusal, for a nasty. The number tells
    // which one was drawn; it is random here, so the test asks only that one was stored.
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_HALLOWEEN_BUFF_TYPE), -1), 0);
    EXPECT_GE(m_state->getInt(getProfileKey(KEY_HALLOWEEN_BUFF_NUMBER), -1), 0);
    EXPECT_TRUE(logged("(II) Halloween: the easy way paid"));
    // Time for the evil to leave. The pause must outlast it, since the evil set the pause but does
    // not lift it.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_FALSE(evil()->isShown()) << "the evil has gone";
    EXPECT_TRUE(game.isPaused()) << "resuming is the player's";
}

TEST_F(Halloween, ShortOfStarsTheBubbleStaysAndNothingIsPaid)
{
    cGame& game = halloween();
    game.createEvilView();
    auto* bubble = waitForBubble(*evil(), 0.1f);
    ASSERT_NE(bubble, nullptr);
    // One star short, the nearest failing case to the exact payment above. An unchanged count
    // shows that not even a part was taken.
    m_state->setStars(bubble->getEasy().cost - 1);
    press(*bubble, cHalloween2013ComplexitySelector::kApplyId);
    EXPECT_EQ(m_state->getStars(), bubble->getEasy().cost - 1);
    EXPECT_FALSE(game.getAmenities()->isAnyActive());
    EXPECT_TRUE(game.getPanel()->isDialogVisible()) << "the money-and-lives offer opens";
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_TRUE(evil()->isShown());
    // Closed, the offer leaves the bubble waiting for the choice.
    cApp::s_backPressed = true;
    // This frame gives the request to the offer on top. It is cleared before the next one, so the
    // same request cannot close the bubble too and count as a refusal.
    frame();
    cApp::clearBackRequest();
    frame();
    EXPECT_FALSE(game.getPanel()->isDialogVisible());
    EXPECT_TRUE(bubble->isVisible());
}

TEST_F(Halloween, DecliningOrClosingStartsANastyAndTheBackRequestCloses)
{
    // The 0 is no button: it marks the round in which the back request comes without a chosen
    // result and the bubble must fall back on its own.
    for (int id : {cHalloween2013ComplexitySelector::kDeclineId, cHalloween2013ComplexitySelector::kCloseId, 0}) {
        SCOPED_TRACE(id);
        cGame& game = halloween();
        buildTowers(game, 2);
        // Set after the building, which leaves a very large sum. With 500 the money loss has
        // something to take and stays among the possible nasties.
        m_state->setMoney(500);
        game.createEvilView();
        auto* bubble = waitForBubble(*evil(), 0.1f);
        ASSERT_NE(bubble, nullptr);
        const int stars = m_state->getStars();
        if (id != 0) {
            press(*bubble, id);
        } else {
            // Escape: the bubble's way out, never the in-game menu.
            cApp::s_backPressed = true;
            // The request is left standing here, as this is the last round and TearDown clears it.
            frame();
            EXPECT_NE(game.getState(), cGame::STATE_MENU);
        }
        EXPECT_TRUE(game.getNasties()->isAnyActive());
        // Refusing is free, whichever way it is done.
        EXPECT_EQ(m_state->getStars(), stars);
        EXPECT_EQ(m_state->getInt(getProfileKey(KEY_HALLOWEEN_BUFF_TYPE), -1), 1);
        EXPECT_TRUE(game.isPaused());
    }
}

TEST_F(Halloween, TheMoneyGiftIsAMultipleOfTheRatioWithinItsBounds)
{
    cGame& game = halloween();
    // A manager of the test's own, apart from the game's, so a named effect can be created and
    // stepped without the evil or the random choice.
    cAmenitiesManager amenities;
    Engine::iXML* list = modelList("amenities");
    ASSERT_NE(list, nullptr);
    // The amount is drawn anew in each round, so several rounds test the bounds on more than one
    // value.
    for (int round = 0; round < 12; ++round) {
        auto* gift = dynamic_cast<cAmenity1*>(amenities.create(list, "a00"));
        ASSERT_NE(gift, nullptr);
        ASSERT_TRUE(gift->isApplicable());
        const int before = m_state->getMoney();
        const int spent = m_state->m_moneySpent;
        gift->start();
        // Up to 400 steps of a thirtieth of a second, about 13 s, so a gift that does not end
        // fails the check after the loop.
        for (int i = 0; i < 400 && gift->isActive(); ++i)
            gift->update(1.0f / 30.0f);
        EXPECT_FALSE(gift->isActive());
        const int amount = gift->getLastAmount();
        // Multiples of 50 from 100 to 250 leave four possible amounts: 100, 150, 200 and 250.
        EXPECT_EQ(amount % 50, 0) << amount;
        EXPECT_GE(amount, 100);
        EXPECT_LE(amount, 250);
        EXPECT_EQ(m_state->getMoney(), before + amount);
        // The gift is booked as negative spending: with 300 spent and a gift of 150, the record
        // falls to 150.
        EXPECT_EQ(m_state->m_moneySpent, spent - amount);
    }
    EXPECT_FALSE(game.getPanel()->isPulsing()) << "the pulse ends with the gift";
    releaseView();
}

TEST_F(Halloween, TheMoneyLossNeverGoesBelowZero)
{
    halloween();
    cNastiesManager nasties;
    Engine::iXML* list = modelList("nasties");
    ASSERT_NE(list, nullptr);
    // 30 is below 50, the smallest step of the loss, so it tests the stop at zero; 1000 tests the
    // plain subtraction.
    for (int money : {30, 1000}) {
        SCOPED_TRACE(money);
        m_state->setMoney(money);
        m_state->m_moneySpent = 0;
        auto* loss = dynamic_cast<cNasty1*>(nasties.create(list, "n00"));
        ASSERT_NE(loss, nullptr);
        ASSERT_TRUE(loss->isApplicable());
        loss->start();
        for (int i = 0; i < 400 && loss->isActive(); ++i)
            loss->update(1.0f / 30.0f);
        const int amount = loss->getLastAmount();
        EXPECT_EQ(amount % 50, 0);
        // getLastAmount() is the amount drawn, not the amount taken. With 30 in hand and 50 drawn,
        // 0 is left and 30 is booked as spent; with 1000 and 100 drawn, 900 is left and 100 is
        // booked.
        EXPECT_EQ(m_state->getMoney(), std::max(0, money - amount));
        EXPECT_EQ(m_state->m_moneySpent, std::min(money, amount)) << "only what was really taken";
    }
    m_state->setMoney(0);
    EXPECT_FALSE(nasties.create(list, "n00")->isApplicable()) << "nothing to take";
    releaseView();
}

TEST_F(Halloween, TheShakingTakesOnlyTheFirstTowersAndASoldTowerTakesItsEffect)
{
    cGame& game = halloween();
    // Five towers against an effect for three, so that two are left to show where it stops.
    ASSERT_EQ(buildTowers(game, 5), 5);
    cTowersManager* towers = game.getTowersManager();
    cNastiesManager nasties;
    Engine::iXML* list = modelList("nasties");
    auto* shaking = dynamic_cast<cNasty2*>(nasties.create(list, "n01"));
    ASSERT_NE(shaking, nullptr);
    ASSERT_EQ(shaking->getTowersCount(), 3);
    EXPECT_EQ(shaking->getTowerEffectCount(), 3u);
    // The towers' manager knows the effect from its creation on, before start(), so it can report
    // a tower that goes in between.
    EXPECT_EQ(towers->getNasty(), shaking);
    shaking->start();
    for (int i = 0; i < 30; ++i)
        shaking->update(1.0f / 30.0f);
    const auto& built = towers->getBuiltTowers();
    // The towers are taken in building order: indices 0 to 2 shake, 3 and 4 stand still.
    for (size_t i = 0; i < built.size(); ++i)
        EXPECT_EQ(built[i]->isShaking(), i < 3) << "tower " << i;
    // The first tower gone: its effect goes with it.
    shaking->removeTowerEffect(0);
    EXPECT_EQ(shaking->getTowerEffectCount(), 2u);
    // Stopping halfway must also still the towers whose effects were running, including the one
    // whose effect was removed by hand.
    nasties.stopAll();
    for (const auto& tower : built)
        EXPECT_FALSE(tower->isShaking());
    releaseView();
}

TEST_F(Halloween, TheWeakeningScalesTheWaveAndEndsWithTheLastTowerEffect)
{
    cGame& game = halloween();
    ASSERT_EQ(buildTowers(game, 2), 2);
    cAmenitiesManager amenities;
    Engine::iXML* list = modelList("amenities");
    auto* weakening = dynamic_cast<cAmenity3*>(amenities.create(list, "a02"));
    ASSERT_NE(weakening, nullptr);
    EXPECT_EQ(weakening->getTowerEffectCount(), 2u);
    cWave* wave = game.getWorld()->getMissionManager()->getWave(m_state->m_wave);
    ASSERT_NE(wave, nullptr);
    // Read before the start, as the effect changes the wave's own factors in place.
    const float health = wave->getGroups().at(0).factors.health;
    weakening->start();
    for (int i = 0; i < 20; ++i)
        weakening->update(1.0f / 30.0f);
    // The scaling happens once, not in each update: after twenty steps a factor of 1 is 0.7, where
    // repeated scaling would have brought it close to 0.
    EXPECT_FLOAT_EQ(wave->getGroups().at(0).factors.health, health * 0.7f);
    EXPECT_EQ(game.getTowersManager()->getAmenity(), weakening);
    // The higher index is removed first, so index 0 still names the remaining tower. The effect
    // runs on with one tower and ends when the last is gone.
    weakening->removeTowerEffect(1);
    EXPECT_TRUE(weakening->isActive());
    weakening->removeTowerEffect(0);
    EXPECT_FALSE(weakening->isActive()) << "no tower left to glow";
    amenities.stopAll();
    // The towers' manager must not keep a pointer to an effect that has been stopped.
    EXPECT_EQ(game.getTowersManager()->getAmenity(), nullptr);
    releaseView();
}

TEST_F(Halloween, TheStrongerWaveTintsLivingAndLaterUnits)
{
    cGame& game = halloween();
    game.setPaused(false);
    // The tint can be checked only on units that exist, so the mission runs until the first one
    // has come.
    for (int i = 0; i < 600 && game.getEnemyManager()->getEnemyCount() == 0; ++i)
        frame();
    ASSERT_GT(game.getEnemyManager()->getEnemyCount(), 0);
    cNastiesManager nasties;
    Engine::iXML* list = modelList("nasties");
    iMissionEffect* stronger = nasties.create(list, "n02");
    ASSERT_NE(stronger, nullptr);
    stronger->start();
    // The manager is updated here, not the effect, so the test also covers the manager passing the
    // time on.
    for (int i = 0; i < 20; ++i)
        nasties.update(1.0f / 30.0f);
    for (const auto& unit : game.getEnemyManager()->getEnemies())
        EXPECT_EQ(unit->getColor(), 0xFFB9A3D9u);
    cWave* wave = game.getWorld()->getMissionManager()->getWave(m_state->m_wave);
    // The groups carry the colour for units that have not come yet; the loop above covers those
    // already on the road.
    for (const auto& group : wave->getGroups())
        EXPECT_EQ(group.color, 0xFFB9A3D9u);
    releaseView();
}

TEST_F(Halloween, BadDataIsRefusedAndAnUnusableChoiceIsSkipped)
{
    cGame& game = halloween();
    struct sCase {
        const char* xml;
        const char* type;
    };
    // The ratio must be above 0, the low bound must not exceed the high one, and the type must
    // have a node in the list: a03 and a01 fail because the list holds a00 alone.
    const sCase cases[] = {
        {R"(<amenities><a00 low_bound="100" high_bound="200" ratio="0"/></amenities>)", "a00"},
        {R"(<amenities><a00 low_bound="100" high_bound="200" ratio="-50"/></amenities>)", "a00"},
        {R"(<amenities><a00 low_bound="300" high_bound="200" ratio="50"/></amenities>)", "a00"},
        {R"(<amenities><a00 low_bound="100" high_bound="200" ratio="50"/></amenities>)", "a03"},
        {R"(<amenities><a00 low_bound="100" high_bound="200" ratio="50"/></amenities>)", "a01"},
        {R"(<nasties><n00 low_bound="0" high_bound="-1" ratio="10"/></nasties>)", "n00"},
        {R"(<nasties><n00 low_bound="10" high_bound="20" ratio="0"/></nasties>)", "n00"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::string(c.xml) + " " + c.type);
        auto list = parseXml(c.xml);
        // The first letter of the type picks the manager, as the lists of amenities and nasties go
        // to different classes.
        if (c.type[0] == 'a') {
            cAmenitiesManager amenities;
            EXPECT_EQ(amenities.create(list.get(), c.type), nullptr);
        } else {
            cNastiesManager nasties;
            EXPECT_EQ(nasties.create(list.get(), c.type), nullptr);
        }
    }
    EXPECT_TRUE(logged("(EE)"));

    // No tower is built: the repair and the shaking do not apply, so a
    // refusal with no money leaves only the stronger wave to run.
    m_state->setMoney(0);
    game.activateRandomNasty();
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_HALLOWEEN_BUFF_NUMBER), -1), 2);
    EXPECT_TRUE(game.getNasties()->isAnyActive());
}

TEST_F(Halloween, AnEmptyEvilListDrawsNoPictureButTheEvilStillComes)
{
    cGame& game = halloween();
    // The probability of 0 and the delay of 0.5 s are set here, so the outcome depends on neither
    // the shipped data nor the generator.
    auto document = parseXml(R"(<root><view><evils/></view><model><appearing probability="0" delay="0.5"/></model></root>)");
    cEvilView view(document.get());
    EXPECT_TRUE(logged("(EE)"));
    EXPECT_EQ(view.getImage(), nullptr);
    EXPECT_FALSE(view.tryShow(0)) << "probability 0";
    // A forced showing works even at probability 0, and having no picture does not prevent it.
    ASSERT_TRUE(view.tryShow(-1));
    game.setPaused(false);
    // The delay of 0.5 s passes in about five steps of 0.1 s; the limit of twenty leaves room.
    for (int i = 0; i < 20 && !view.hasArrived(); ++i)
        view.update(0.1f);
    EXPECT_TRUE(view.hasArrived());
    EXPECT_TRUE(game.isPaused());
    // Two more seconds for the bubble to open after the arrival. The view is not the game's own,
    // so the test steps it directly.
    for (int i = 0; i < 20; ++i)
        view.update(0.1f);
    ASSERT_NE(view.getSelector(), nullptr) << "the choice is offered";
    EXPECT_TRUE(view.getSelector()->isVisible());
    // Drawing without a picture has to get by with the null image; reaching the end of the test is
    // the check.
    view.draw();
}

TEST_F(Halloween, HasMissionLooksForTheNumberAmongMissionChildren)
{
    // The match is the second child, so the search must go past the first.
    EXPECT_TRUE(cEvilView::hasMission(2, parseXml(R"(<m><mission number="1"/><mission number="2"/></m>)").get()));
    // The number 3 is there, but on a node of another name, which must not count.
    EXPECT_FALSE(cEvilView::hasMission(3, parseXml(R"(<m><mission number="1"/><other number="3"/></m>)").get()));
    // A mission node without a number must not pass for number 0.
    EXPECT_FALSE(cEvilView::hasMission(0, parseXml(R"(<m><mission/></m>)").get()));
    // A missing list means that no mission matches, not a crash.
    EXPECT_FALSE(cEvilView::hasMission(1, nullptr));
}

} // namespace
