// A survival run's end on the mission screen: the lives gone, the offer the
// front end hands in opens with the run's score and stars (paid once per
// run), resuming costs its price and brings back its lives, declining starts
// the run again and leaving answers the survival screen's result.
#include "game/missionFixture.h"

#include "game/hud/cStatistic.h"
#include "game/mission/iSurvivalOffer.h"
#include "game/state/profileKeys.h"
#include "game/units/cEnemyManager.h"
#include "game/world/cWorld.h"

#include <vector>

namespace {

using missiontest::MissionFixture;

// Shared by the test and both fakes, which hold only references to it. What they record stays
// readable after the game has dropped or replaced them.
struct sOfferLog {
    std::vector<std::pair<int, int>> opened; // score, stars
    // The player's next answer, set by a test before the frame that should act on it.
    int action = iSurvivalOffer::ACTION_NONE;
    bool open = false;
    int resets = 0;
    std::vector<int> scores;
};

class cFakeOffer : public iSurvivalOffer {
public:
    explicit cFakeOffer(sOfferLog& log) : m_log(log) {}
    void open(int score, int stars) override
    {
        m_log.opened.emplace_back(score, stars);
        m_log.open = true;
    }
    void close() override { m_log.open = false; }
    bool isOpen() const override { return m_log.open; }
    // Hands the scripted answer over once and falls back to ACTION_NONE, so one answer cannot also
    // settle a later frame or the next offer.
    int update(float) override { return std::exchange(m_log.action, ACTION_NONE); }
    void draw() override {}
    // The resume test counts on these figures: 19 stars fall short of 20, while 25 leave 5.
    int getPrice() const override { return 20; }
    int getLives() const override { return 7; }
    int getSecurityStrikes() const override { return 1; }

private:
    // The log must outlive the fake. It does, because TearDown resets the game before the
    // fixture's own members are destroyed.
    sOfferLog& m_log;
};

class cFakeTracker : public iTrackingPanel {
public:
    explicit cFakeTracker(sOfferLog& log) : m_log(log) {}
    void reset() override { ++m_log.resets; }
    void setScore(int score) override { m_log.scores.push_back(score); }
    void draw() override {}

private:
    sOfferLog& m_log;
};

class SurvivalOffer : public MissionFixture {
protected:
    // Survival mode is set before the build, and the parts can only be handed in once build has
    // made the game. A failed ASSERT here leaves only this helper, not the calling test.
    void start()
    {
        m_state->setSurvivalMode(true);
        const int world = cWorld::findWorldIndex(cWorld::kSurvivalWorld);
        ASSERT_GE(world, 0);
        build(world, 0);
        m_game->setSurvivalParts({[this] { return std::unique_ptr<iSurvivalOffer>(new cFakeOffer(m_offer)); },
                                  [this] { return std::unique_ptr<iTrackingPanel>(new cFakeTracker(m_offer)); }});
        // The tracker comes with the next start, as it does for every run.
        m_game->restartMission();
        m_game->setPaused(false);
    }
    // Undefended until the lives are gone.
    void loseTheRun()
    {
        // Steps a quarter second at a time until the state is none of the three running ones, so
        // callers check which end was reached. The cap of 60000 frames is 15000 seconds of play.
        for (int frames = 0; m_game->getState() == cGame::STATE_PLAYING || m_game->getState() == cGame::STATE_WAVE_CLEARED ||
                             m_game->getState() == cGame::STATE_NEXT_WAVE;
             ++frames) {
            ASSERT_LT(frames, 60000) << "the run never ended";
            frame(0.25f);
        }
    }
    int strikes() { return m_state->getInt(getProfileKey(KEY_SECURITY_STRIKES), 0); }

    sOfferLog m_offer;
};

TEST_F(SurvivalOffer, LostRunOpensTheOfferWithItsScoreAndPaysItsStarsOnce)
{
    start();
    EXPECT_EQ(m_offer.resets, 1) << "each run's tracker starts from the ranking";
    loseTheRun();
    ASSERT_EQ(m_game->getState(), cGame::STATE_SURVIVAL_OVER);
    ASSERT_EQ(m_offer.opened.size(), 1u);
    // Copied now because m_wave has moved on by the second loss, where the first payment is needed
    // again.
    const int waves = m_state->m_wave;
    EXPECT_EQ(m_offer.opened[0].first, m_game->getSurvivalScore());
    EXPECT_GT(m_offer.opened[0].first, 0);
    // Whole division: a run lost at wave 14 earns 2 stars.
    EXPECT_EQ(m_offer.opened[0].second, waves / 5);
    EXPECT_EQ(m_state->getStars(), waves / 5);
    EXPECT_EQ(m_game->getEnemyManager()->getEnemyCount(), 0);
    ASSERT_FALSE(m_offer.scores.empty());
    EXPECT_LE(m_offer.scores.back(), m_offer.opened[0].first) << "the tracker followed the score while playing";

    // Resumed and lost again: only the waves added pay.
    m_state->setStars(m_state->getStars() + 20);
    // Read after the 20 stars are added, so the price paid on resuming has to be subtracted below.
    const int before = m_state->getStars();
    m_offer.action = iSurvivalOffer::ACTION_ACCEPT;
    frame();
    ASSERT_EQ(m_game->getState(), cGame::STATE_PLAYING);
    loseTheRun();
    ASSERT_EQ(m_offer.opened.size(), 2u);
    // The offer shows the stars of the whole run, not just those still to be paid.
    EXPECT_EQ(m_offer.opened[1].second, m_state->m_wave / 5);
    // Lost at wave 14, then at 16: before is 2 + 20 = 22, resuming leaves 2, and 16 / 5 - 14 / 5
    // adds 1, giving 3.
    EXPECT_EQ(m_state->getStars(), before - 20 + m_state->m_wave / 5 - waves / 5);
}

TEST_F(SurvivalOffer, ResumeCostsThePriceAndBringsBackLivesAndAStrike)
{
    start();
    loseTheRun();
    ASSERT_EQ(m_game->getState(), cGame::STATE_SURVIVAL_OVER);
    // Short of the price: nothing is taken and the offer stays.
    m_state->setStars(19);
    EXPECT_FALSE(m_game->acceptSurvivalOffer());
    EXPECT_EQ(m_state->getStars(), 19);
    EXPECT_EQ(m_game->getState(), cGame::STATE_SURVIVAL_OVER);
    EXPECT_TRUE(m_offer.open);

    m_state->setStars(25);
    const int strikesBefore = strikes();
    EXPECT_TRUE(m_game->acceptSurvivalOffer());
    EXPECT_EQ(m_state->getStars(), 5);
    EXPECT_EQ(m_state->m_lives, 7);
    EXPECT_EQ(strikes(), strikesBefore + 1);
    EXPECT_TRUE(m_game->isStrikeActive());
    EXPECT_FALSE(m_offer.open);
    EXPECT_EQ(m_game->getState(), cGame::STATE_PLAYING);
    // Only an open offer can be accepted.
    EXPECT_FALSE(m_game->acceptSurvivalOffer());
    EXPECT_EQ(m_state->getStars(), 5);
}

TEST_F(SurvivalOffer, DeclineStartsTheRunAgainAndLeaveAnswersTheSurvivalScreen)
{
    start();
    loseTheRun();
    m_offer.action = iSurvivalOffer::ACTION_DECLINE;
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(m_game->getState(), cGame::STATE_PLAYING);
    EXPECT_EQ(m_state->m_wave, 0);
    // Only above zero, since a new run does not take its lives from the offer's 7.
    EXPECT_GT(m_state->m_lives, 0);
    EXPECT_FALSE(m_offer.open);
    // One reset came from start(), the second from the run begun by declining.
    EXPECT_EQ(m_offer.resets, 2);

    m_game->setPaused(false);
    loseTheRun();
    m_offer.action = iSurvivalOffer::ACTION_LEAVE;
    // frame() passes on what the game's update returns; declining gave 0 above, as play goes on in
    // the same screen.
    EXPECT_EQ(frame(), 5);
    EXPECT_FALSE(m_offer.open);
}

TEST_F(SurvivalOffer, CampaignMissionEndsInTheDefeatDialogWhateverTheParts)
{
    const int world = 0;
    build(world, 0);
    m_game->setSurvivalParts({[this] { return std::unique_ptr<iSurvivalOffer>(new cFakeOffer(m_offer)); },
                              [this] { return std::unique_ptr<iTrackingPanel>(new cFakeTracker(m_offer)); }});
    m_game->restartMission();
    EXPECT_EQ(m_game->getPanel()->getTracker(), nullptr);
    m_game->setPaused(false);
    // Relies on the running states being numbered up to STATE_NEXT_WAVE. Reaching the frame limit
    // is not reported here but fails the state check below.
    for (int frames = 0; m_game->getState() <= cGame::STATE_NEXT_WAVE && frames < 40000; ++frames)
        frame(0.25f);
    frame();
    EXPECT_EQ(m_game->getState(), cGame::STATE_DEFEAT);
    EXPECT_TRUE(m_offer.opened.empty());
}

} // namespace
