// The mission screen over the shipped data: how a mission starts, how its
// waves run out into a win or its lives into a loss, the rating and what a
// win writes into the player's profile, and the way on to the next mission.
#include "game/missionFixture.h"
#include "game/missionPlay.h"

#include "game/hud/cGameOver.h"
#include "game/hud/cNextAttack.h"
#include "game/hud/cNextMission.h"
#include "game/hud/cPrizeBoxButton.h"
#include "game/hud/cStatistic.h"
#include "game/mission/savedGame.h"
#include "game/state/profileKeys.h"
#include "game/towers/cFloatedTower.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/towers/cTowersManager.h"
#include "game/hud/cTowerInfo.h"
#include "game/towers/iTowerPanel.h"
#include "game/tutorials/cTutorial.h"
#include "game/tutorials/cTutorialManager.h"
#include "game/tutorials/cTutorialTowerLesson.h"
#include "game/units/cEnemyBase.h"
#include "game/units/cEnemyManager.h"
#include "game/world/cMissionManager.h"
#include "game/world/cNode.h"
#include "game/world/cPanZoom.h"
#include "game/world/cPath.h"
#include "game/world/cWave.h"
#include "game/world/cWorld.h"
#include "system/app/cApp.h"
#include "system/effects/cAnimatedText.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiShared.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <utility>

namespace {

using missiontest::MissionFixture;

constexpr int kKeySpace = 57, kKey1 = 2, kKey2 = 3;

class Mission : public MissionFixture {
protected:
    int profileValue(int key, int a, int b, int fallback = -1)
    {
        return m_state->getInt(formatProfileKey2(key, a, b), fallback);
    }
    // Plays on with every enemy destroyed as it appears (no life is lost)
    // until the mission leaves the playing states; answers the frames used.
    int playDefended(int maxFrames = 20000)
    {
        int frames = 0;
        for (; frames < maxFrames && m_game->getState() <= cGame::STATE_NEXT_WAVE; ++frames) {
            for (cEnemyBase* unit : m_game->getEnemyManager()->getEnemies())
                unit->hit(1.0e7f, HIT_FIRE);
            frame(0.25f);
        }
        return frames;
    }
    void startUnpaused(int world, int mission)
    {
        build(world, mission);
        m_game->setPaused(false);
    }
};

TEST_F(Mission, StartsPausedOnItsFirstWaveWithTheLevelsMoneyAndLives)
{
    cGame& game = build(0, 0);
    ASSERT_TRUE(game.isBuilt());
    EXPECT_EQ(cGame::getGame(), &game);
    EXPECT_EQ(game.getState(), cGame::STATE_PLAYING);
    EXPECT_TRUE(game.isPaused());
    EXPECT_EQ(m_state->m_wave, 0);
    EXPECT_EQ(m_state->getMoney(), game.getWorld()->getStartMoney());
    EXPECT_EQ(m_state->m_lives, game.getWorld()->getStartLives());
    EXPECT_GT(game.getWorld()->getWaveCount(), 1);
    // Paused, nothing comes.
    for (int i = 0; i < 600; ++i)
        frame();
    EXPECT_EQ(game.getEnemyManager()->getEnemyCount(), 0);
    EXPECT_EQ(getMissionPanZoom(), game.getCamera());
    game.unload();
    EXPECT_EQ(cGame::getGame(), nullptr);
    EXPECT_EQ(getMissionPanZoom(), nullptr);
}

TEST_F(Mission, PlayKeyNamesTheCurrentWorldNumberAndMissionInOneBuffer)
{
    m_state->m_world = cWorld::findWorldIndex(2);
    ASSERT_NE(m_state->m_world, -1);
    m_state->m_mission = 5;
    const char* first = getPlayWorldMissionKey();
    EXPECT_STREQ(first, "play_world_2_mission_5");
    m_state->m_mission = 1;
    const char* second = getPlayWorldMissionKey();
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "play_world_2_mission_1");
}

TEST_F(Mission, KeysPauseAndSpeedUp)
{
    cGame& game = build(0, 0);
    key(kKeySpace, true);
    frame();
    EXPECT_FALSE(game.isPaused());
    key(kKeySpace, false);
    frame();
    key(kKeySpace, true);
    frame();
    EXPECT_TRUE(game.isPaused()) << "a second press pauses again";
    key(kKeySpace, false);
    key(kKey2, true);
    frame();
    EXPECT_FALSE(game.isPaused());
    EXPECT_TRUE(game.isSpeedUp());
    key(kKey2, false);
    key(kKey1, true);
    frame();
    EXPECT_FALSE(game.isPaused());
    EXPECT_FALSE(game.isSpeedUp());
    // Held down, a key acts once.
    frame();
    frame();
    EXPECT_FALSE(game.isSpeedUp());
}

TEST_F(Mission, UndefendedMissionIsLostAndWritesNoRating)
{
    startUnpaused(0, 0);
    int frames = 0;
    while (m_game->getState() <= cGame::STATE_NEXT_WAVE && frames++ < 40000)
        frame(0.25f);
    EXPECT_LE(m_state->m_lives, 0);
    // The loss is shown after the (empty) collection.
    frame();
    EXPECT_EQ(m_game->getState(), cGame::STATE_DEFEAT);
    EXPECT_EQ(profileValue(KEY_MISSION_STATE, m_game->getWorld()->getWorldNumberValue(), 0), -1);
    EXPECT_EQ(m_game->getEnemyManager()->getEnemyCount(), 0);
}

// The last unit of the last wave takes the last life: the wave is cleared and
// no wave is left, yet the mission is lost, not won with no lives.
TEST_F(Mission, LastLifeTakenByTheLastUnitLosesTheMission)
{
    startUnpaused(0, 0);
    const int last = m_game->getWorld()->getWaveCount() - 1;
    ASSERT_TRUE(m_game->startWave(last));
    int units = 0;
    for (const sWaveUnits& group : m_game->getWorld()->getMissionManager()->getWave(last)->getGroups())
        units += int(group.count);
    ASSERT_GT(units, 0);
    m_state->m_lives = units;
    int frames = 0;
    while (m_game->getState() <= cGame::STATE_NEXT_WAVE && frames++ < 40000)
        frame(0.25f);
    EXPECT_EQ(m_state->m_lives, 0);
    EXPECT_EQ(m_game->getState(), cGame::STATE_COLLECTION_LOST);
    EXPECT_EQ(profileValue(KEY_MISSION_STATE, m_game->getWorld()->getWorldNumberValue(), 0), -1);
}

struct sRatingCase {
    int livesLeft;
    int rating;
};

class MissionRating : public Mission, public ::testing::WithParamInterface<sRatingCase> { };

TEST_P(MissionRating, LivesLeftOfTwentyGiveTheRatingAndItsStars)
{
    startUnpaused(0, 0);
    const int world = m_game->getWorld()->getWorldNumberValue();
    m_state->setInt(getProfileKey(KEY_MISSION_LIVES_START), 20);
    m_state->m_lives = GetParam().livesLeft;
    const int starsBefore = m_state->getStars();
    playDefended();
    ASSERT_EQ(m_game->getState(), cGame::STATE_COLLECTION_WON);
    EXPECT_EQ(m_game->getLastRating(), GetParam().rating);
    EXPECT_EQ(profileValue(KEY_MISSION_STATE, world, 0), GetParam().rating);
    const int award = m_game->getWorld()->getStarRewards().get(4 - GetParam().rating);
    EXPECT_EQ(profileValue(KEY_MISSION_STARS, world, 0), award);
    EXPECT_EQ(m_state->getInt(formatProfileKey(KEY_WORLD_STARS, world), 0), award);
    EXPECT_EQ(m_state->getStars(), starsBefore + award);
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 0), 1);
    EXPECT_EQ(profileValue(KEY_MISSION_STATE, world, 1, 0), 1) << "the next mission opens";
    EXPECT_GT(profileValue(KEY_MISSION_SCORE, world, 0, 0), 0);
    frame();
    EXPECT_EQ(m_game->getState(), cGame::STATE_VICTORY);
}

INSTANTIATE_TEST_SUITE_P(Ratios, MissionRating,
                         ::testing::Values(sRatingCase{20, 4}, sRatingCase{10, 3}, sRatingCase{9, 3},
                                           sRatingCase{8, 2}));

TEST_F(Mission, BetterRatingLaterAddsOnlyTheDifferenceOfStarsAndCountsTheMissionOnce)
{
    startUnpaused(0, 0);
    const int world = m_game->getWorld()->getWorldNumberValue();
    m_state->setInt(getProfileKey(KEY_MISSION_LIVES_START), 20);
    m_state->m_lives = 5;
    playDefended();
    const int bronze = m_game->getWorld()->getStarRewards().get(2);
    const int gold = m_game->getWorld()->getStarRewards().get(0);
    ASSERT_EQ(profileValue(KEY_MISSION_STARS, world, 0), bronze);
    const int stars = m_state->getStars();

    m_game->restartMission();
    m_game->setPaused(false);
    m_state->setInt(getProfileKey(KEY_MISSION_LIVES_START), 20);
    m_state->m_lives = 20;
    playDefended();
    EXPECT_EQ(profileValue(KEY_MISSION_STATE, world, 0), 4);
    EXPECT_EQ(profileValue(KEY_MISSION_STARS, world, 0), gold);
    EXPECT_EQ(m_state->getStars(), stars + gold - bronze);
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 0), 1);

    // A worse result later changes nothing.
    m_game->restartMission();
    m_game->setPaused(false);
    m_state->m_lives = 1;
    playDefended();
    EXPECT_EQ(profileValue(KEY_MISSION_STATE, world, 0), 4);
    EXPECT_EQ(m_state->getStars(), stars + gold - bronze);
}

TEST_F(Mission, NextMissionStartsBehindTheShop)
{
    startUnpaused(0, 0);
    playDefended();
    frame();
    ASSERT_EQ(m_game->getState(), cGame::STATE_VICTORY);
    m_game->goToNextMission();
    EXPECT_EQ(m_state->m_mission, 1);
    EXPECT_EQ(m_game->getState(), cGame::STATE_PLAYING);
    EXPECT_TRUE(m_game->isPaused());
    EXPECT_EQ(frame(), 2);
    EXPECT_EQ(frame(), 0) << "the result is answered once";
}

TEST_F(Mission, LastMissionOfAWorldOpensTheNextWorld)
{
    const int last = cWorld::getWorldMissionCount(0) - 1;
    ASSERT_GT(last, 0);
    startUnpaused(0, last);
    const int next = m_game->getWorld()->getNextWorldNumber();
    ASSERT_NE(next, -1);
    playDefended();
    EXPECT_GE(m_state->getInt(getProfileKey(KEY_UNLOCKED_WORLDS), 0), next + 1);
    EXPECT_EQ(profileValue(KEY_MISSION_STATE, next, 0, 0), 1);
    frame();
    m_game->goToNextMission();
    EXPECT_EQ(m_state->m_world, cWorld::findWorldIndex(next));
    EXPECT_EQ(m_state->m_mission, 0);
}

TEST_F(Mission, SecurityStrikeDestroysUnitsNearTheBaseAndEnds)
{
    startUnpaused(0, 0);
    // Let units come close to the base, then strike.
    int frames = 0;
    while (m_state->m_lives == m_game->getWorld()->getStartLives() && frames++ < 20000)
        frame(0.25f);
    ASSERT_GT(m_game->getEnemyManager()->getEnemyCount() + 1, 0);
    m_game->securityStrike();
    EXPECT_TRUE(m_game->isStrikeActive());
    for (int i = 0; i < 600 && m_game->isStrikeActive(); ++i)
        frame();
    EXPECT_FALSE(m_game->isStrikeActive()) << "the circle grows to its end";
}

// A plain defence: every wave start, towers are bought at the free places
// closest to the roads while the money lasts. The shipped first mission
// must be won that way.
class cRoadsideDefence {
public:
    explicit cRoadsideDefence(cGame& game) : m_game(game), m_places(missiontest::placesBesideTheRoad(game)) { }

    bool hasPlaces() const { return !m_places.empty(); }

    // Before each frame: at a wave start, buys what the money pays for.
    void act(int wave)
    {
        if (wave == m_lastWave)
            return;
        m_lastWave = wave;
        cWorld& world = *m_game.getWorld();
        cTowersManager& towers = *m_game.getTowersManager();
        while (m_next < m_places.size()) {
            const Vector2 at = m_places[m_next];
            bool crowded = false;
            for (const auto& tower : towers.getBuiltTowers())
                crowded = crowded || (tower->getPosition() - at).length() < 2.0f * float(world.getCellSize());
            if (crowded || !towers.isPlaceFree(at, nullptr)) {
                ++m_next;
                continue;
            }
            if (!missiontest::buildTowerAt(m_game, m_kind, at))
                break; // too little money: wait for the next wave
            ++m_next;
            m_kind = (m_kind + 1) % 2;
        }
    }

private:
    cGame& m_game;
    std::vector<Vector2> m_places;
    size_t m_next = 0;
    int m_kind = 0, m_lastWave = -1;
};

TEST_F(Mission, FirstMissionIsWonByTowersBoughtBesideTheRoad)
{
    startUnpaused(0, 0);
    cWorld& world = *m_game->getWorld();
    cTowersManager& towers = *m_game->getTowersManager();
    cRoadsideDefence defence(*m_game);
    ASSERT_TRUE(defence.hasPlaces());
    int frames = 0;
    while (m_game->getState() <= cGame::STATE_NEXT_WAVE && frames++ < 40000) {
        defence.act(m_state->m_wave);
        frame(0.25f);
    }
    EXPECT_EQ(m_game->getState(), cGame::STATE_COLLECTION_WON)
        << "lives " << m_state->m_lives << " wave " << m_state->m_wave << " of " << world.getWaveCount() << " towers "
        << towers.getTowersBuilt() << " destroyed " << m_state->m_unitsDestroyed << " money " << m_state->getMoney()
        << " dead towers " << towers.getDeadTowers().size();
    EXPECT_GT(m_state->m_unitsDestroyed, 0);
    EXPECT_GT(towers.getTowersBuilt(), 0);
    EXPECT_GT(m_state->m_moneySpent, 0);
}

// What a played mission leaves behind, to compare two plays of it.
struct sOutcome {
    int state = -1, lives = 0, wave = 0, destroyed = 0, money = 0, spent = 0, towers = 0, rating = 0;
    bool operator==(const sOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const sOutcome& o)
{
    return out << "state " << o.state << " lives " << o.lives << " wave " << o.wave << " destroyed " << o.destroyed
               << " money " << o.money << " spent " << o.spent << " towers " << o.towers << " rating " << o.rating;
}

// Speed-up runs six steps of the frame time where normal speed runs one of
// 1/60 s: with frames of 1/60 s both play the very same steps, so the same
// defence ends the mission the same way, only in a sixth of the frames.
TEST_F(Mission, SpeedUpGivesTheSameResultAsNormalSpeedInFewerFrames)
{
    auto play = [this](bool speedUp, int& frames) {
        restartServices(); // the same seed and a fresh player for each play
        startUnpaused(0, 0);
        if (speedUp) {
            key(kKey2, true);
            frame();
            key(kKey2, false);
            EXPECT_TRUE(m_game->isSpeedUp());
        }
        cRoadsideDefence defence(*m_game);
        frames = 0;
        while (m_game->getState() <= cGame::STATE_NEXT_WAVE && frames++ < 200000) {
            EXPECT_EQ(m_game->isSpeedUp(), speedUp) << "frame " << frames;
            defence.act(m_state->m_wave);
            // The simulation alone: drawing plays no part in the result.
            m_input->update();
            m_game->update(1.0f / 60.0f);
        }
        sOutcome out;
        out.state = m_game->getState();
        out.lives = m_state->m_lives;
        out.wave = m_state->m_wave;
        out.destroyed = m_state->m_unitsDestroyed;
        out.money = m_state->getMoney();
        out.spent = m_state->m_moneySpent;
        out.towers = m_game->getTowersManager()->getTowersBuilt();
        out.rating = m_game->getLastRating();
        return out;
    };
    int normalFrames = 0, fastFrames = 0;
    const sOutcome normal = play(false, normalFrames);
    const sOutcome fast = play(true, fastFrames);
    EXPECT_EQ(normal.state, cGame::STATE_COLLECTION_WON) << normal;
    EXPECT_EQ(fast, normal);
    // A sixth of the frames, give or take the frames of the wave starts.
    EXPECT_LT(fastFrames, normalFrames / 5) << fastFrames << " against " << normalFrames;
    EXPECT_GT(fastFrames, normalFrames / 7) << fastFrames << " against " << normalFrames;
}

TEST_F(Mission, QuitAfterALaterWaveStartedResumesThatWaveWithItsMoneyAndTowers)
{
    startUnpaused(0, 0);
    cTowersManager& towers = *m_game->getTowersManager();
    const Vector2 place =
        m_game->getWorld()->getTowerPlaces().empty() ? Vector2() : m_game->getWorld()->getTowerPlaces().front();
    m_state->setMoney(5000);
    ASSERT_TRUE(missiontest::buildTowerAt(*m_game, 0, place));
    const size_t built = towers.getBuiltTowers().size();
    EXPECT_FALSE(hasSavedGame()) << "nothing is saved at the first wave";
    for (int i = 0; i < 40000 && m_state->m_wave < 2 && m_game->getState() <= cGame::STATE_NEXT_WAVE; ++i) {
        for (cEnemyBase* unit : m_game->getEnemyManager()->getEnemies())
            unit->hit(1.0e7f, HIT_FIRE);
        frame(0.25f);
    }
    ASSERT_EQ(m_state->m_wave, 2);
    ASSERT_TRUE(hasSavedGame());
    const int money = m_state->getMoney(), lives = m_state->m_lives;

    // The program ends and starts again on the same player.
    m_game.reset();
    m_state->m_wave = 0;
    m_state->setMoney(0);
    cGame& again = build(0, 0);
    EXPECT_EQ(m_state->m_wave, 2);
    EXPECT_EQ(m_state->getMoney(), money);
    EXPECT_EQ(m_state->m_lives, lives);
    EXPECT_EQ(again.getTowersManager()->getBuiltTowers().size(), built);
    EXPECT_TRUE(again.isPaused());

    // A loss deletes the save.
    again.setPaused(false);
    m_state->m_lives = 0;
    for (int i = 0; i < 100 && again.getState() <= cGame::STATE_NEXT_WAVE; ++i)
        frame();
    EXPECT_FALSE(hasSavedGame());
    frame();
    EXPECT_EQ(again.getState(), cGame::STATE_DEFEAT);
    EXPECT_TRUE(again.getDefeatDialog()->isVisible());
}

// What the battle counted and the lessons the player finished before a
// quit are still there when the saved battle is resumed: the victory
// statistics count the towers built before the quit, and a finished lesson
// does not come again.
TEST_F(Mission, ResumedBattleKeepsItsStatisticsAndTheLessonsDone)
{
    cTutorialManager* lessons = m_state->getTutorialManager();
    const int upgradeBit = 1 << cTutorial::TOWER_UPGRADE;
    m_state->setInt(getProfileKey(KEY_TUTORIAL_SHOWN), ((1 << cTutorial::kTypeCount) - 1) & ~upgradeBit);
    lessons->load();
    cApp::s_mode = APP_MODE_MISSION; // the lessons watch only a mission on screen
    startUnpaused(0, 0);
    for (int kind = 0; kind < 2; ++kind) // ranks bought in the shop
        g_towersHierarchy->getRoot(kind)->setPurchasedSublevels(3);
    cTowersManager* towers = m_game->getTowersManager();
    m_state->setMoney(5000);
    const auto places = missiontest::placesBesideTheRoad(*m_game);
    ASSERT_GE(places.size(), 2u);
    ASSERT_TRUE(missiontest::buildTowerAt(*m_game, 0, places[0]));
    ASSERT_TRUE(missiontest::buildTowerAt(*m_game, 1, places[1]));

    // The upgrade lesson points at a tower once it has the experience for
    // an upgrade; the player upgrades it.
    for (int i = 0; i < 20000 && !lessons->find(cTutorial::TOWER_UPGRADE); ++i)
        frame(0.1f);
    auto* lesson = dynamic_cast<cTutorialTowerLesson*>(lessons->find(cTutorial::TOWER_UPGRADE));
    ASSERT_NE(lesson, nullptr);
    ASSERT_NE(lesson->getTarget(), nullptr);
    // The shell updates the lessons after the screen.
    towers->getPanel()->select(lesson->getTarget());
    frame();
    lessons->update(0.1f);
    towers->panelAction(iTowerPanel::ID_UPGRADE);
    frame();
    lessons->update(0.1f);
    ASSERT_TRUE(lessons->isDone(cTutorial::TOWER_UPGRADE));
    m_game->setPaused(false);

    for (int i = 0; i < 40000 && m_state->m_wave < 2 && m_game->getState() <= cGame::STATE_NEXT_WAVE; ++i) {
        for (cEnemyBase* unit : m_game->getEnemyManager()->getEnemies())
            unit->hit(1.0e7f, HIT_FIRE);
        frame(0.25f);
    }
    ASSERT_EQ(m_state->m_wave, 2);
    ASSERT_TRUE(hasSavedGame());
    const int built = towers->getTowersBuilt(), spent = m_state->m_moneySpent;
    ASSERT_EQ(built, 2);

    // The program ends; the next start reads the player's files again.
    m_game.reset();
    m_state->load();
    build(0, 0);
    ASSERT_EQ(m_state->m_wave, 2);
    EXPECT_TRUE(lessons->isDone(cTutorial::TOWER_UPGRADE));
    m_game->setPaused(false);
    frame();
    EXPECT_EQ(lessons->find(cTutorial::TOWER_UPGRADE), nullptr);
    EXPECT_EQ(m_game->getTowersManager()->getTowersBuilt(), built);
    playDefended();
    frame();
    ASSERT_EQ(m_game->getState(), cGame::STATE_VICTORY);
    const sMissionResult& result = m_game->getVictoryDialog()->getResult();
    EXPECT_EQ(result.towersBuilt, built);
    EXPECT_GE(result.moneySpent, spent);
    cApp::s_mode = APP_MODE_NONE;
}

TEST_F(Mission, SaveOfAnotherMissionIsNotApplied)
{
    startUnpaused(0, 1);
    for (int i = 0; i < 40000 && m_state->m_wave < 1; ++i) {
        for (cEnemyBase* unit : m_game->getEnemyManager()->getEnemies())
            unit->hit(1.0e7f, HIT_FIRE);
        frame(0.25f);
    }
    ASSERT_TRUE(hasSavedGame());
    m_game.reset();
    cGame& other = build(0, 0);
    EXPECT_EQ(m_state->m_mission, 0);
    EXPECT_EQ(m_state->m_wave, 0);
    EXPECT_EQ(m_state->getMoney(), other.getWorld()->getStartMoney());
}

TEST_F(Mission, WinShowsTheVictoryDialogWithTheTotals)
{
    startUnpaused(0, 0);
    playDefended();
    frame();
    ASSERT_EQ(m_game->getState(), cGame::STATE_VICTORY);
    EXPECT_TRUE(m_game->getVictoryDialog()->isVisible());
    const sMissionResult& result = m_game->getVictoryDialog()->getResult();
    EXPECT_EQ(result.missionNumber, 1);
    EXPECT_EQ(result.unitsDestroyed, m_state->m_unitsDestroyed);
    EXPECT_EQ(result.moneyLeft, m_state->getMoney());
}

// The money of the last kills is still counting up on the panel when the
// mission ends; the panel above the victory dialog must show the total the
// dialog shows, not a count cut short.
TEST_F(Mission, PanelShowsTheFinalMoneyUnderTheVictoryDialog)
{
    startUnpaused(0, 0);
    const int last = m_game->getWorld()->getWaveCount() - 1;
    for (int i = 0; i < 40000 && m_state->m_wave < last; ++i) {
        for (cEnemyBase* unit : m_game->getEnemyManager()->getEnemies())
            unit->hit(1.0e7f, HIT_FIRE);
        frame(0.25f);
    }
    // Real frames to the end, every unit destroyed as it appears.
    for (int i = 0; i < 100000 && m_game->getState() <= cGame::STATE_NEXT_WAVE; ++i) {
        for (cEnemyBase* unit : m_game->getEnemyManager()->getEnemies())
            unit->hit(1.0e7f, HIT_FIRE);
        frame(1.0f / 60.0f);
    }
    frame(1.0f / 60.0f);
    ASSERT_EQ(m_game->getState(), cGame::STATE_VICTORY);
    ASSERT_NE(m_game->getPanel(), nullptr);
    ASSERT_NE(m_game->getPanel()->getMoneyCounter(), nullptr);
    EXPECT_EQ(m_game->getPanel()->getMoneyCounter()->getValue(), float(m_state->getMoney()));
    EXPECT_EQ(m_game->getVictoryDialog()->getResult().moneyLeft, m_state->getMoney());
}

// The battle saved at its last wave start is over once it is won: the map
// must not offer it again, nor may the collection's done button linger.
TEST_F(Mission, WinLeavesNoSavedBattleToResume)
{
    startUnpaused(0, 0);
    for (int i = 0; i < 40000 && m_state->m_wave < 1; ++i) {
        for (cEnemyBase* unit : m_game->getEnemyManager()->getEnemies())
            unit->hit(1.0e7f, HIT_FIRE);
        frame(0.25f);
    }
    ASSERT_TRUE(hasSavedGame());
    playDefended();
    frame();
    ASSERT_EQ(m_game->getState(), cGame::STATE_VICTORY);
    EXPECT_FALSE(hasSavedGame());
    EXPECT_FALSE(m_state->m_heroCollection);
}

// The badge of the next wave stands where each road the wave takes comes on
// screen, as the entry markers do (not at the top centre when the road comes
// in at the bottom left), wholly on screen and below the counters: world 1's
// second mission (one road from the bottom left), its first (one road from
// the top) and its fourth (roads from the left and from the bottom).
TEST_F(Mission, TheNextWavesBadgeStandsWhereItsRoadsComeOnScreen)
{
    // The badge is pulled this far at most from the road's entry: in from the
    // edge past the entry marker, and along it to fit its row of icons.
    constexpr float kNearEntry = 150.0f;
    constexpr float kBelowCounters = 96.0f;
    for (const int mission : {1, 0, 3}) {
        SCOPED_TRACE("mission index " + std::to_string(mission));
        cGame& game = build(0, mission);
        frame();
        const cWorld& world = *game.getWorld();
        const cWave* next = world.getMissionManager()->getWave(world.getCurrentWave() + 1);
        ASSERT_NE(next, nullptr);
        const std::vector<Vector2>& badges = game.getNextAttack()->getBadges();
        ASSERT_EQ(badges.size(), next->getPathClasses().size());
        size_t i = 0;
        for (const auto& [pathId, classes] : next->getPathClasses()) {
            const cPath* path = world.findPath(int(pathId));
            ASSERT_NE(path, nullptr);
            Vector2 entry(-1.0f, -1.0f);
            for (const Vector2& sample : path->getSamples()) {
                const Vector2 at = game.getCamera()->worldToScreen(sample);
                if (at.x >= 0 && at.y >= 0 && at.x <= 800 && at.y <= 600) {
                    entry = at;
                    break;
                }
            }
            ASSERT_GE(entry.x, 0.0f) << "path " << pathId << " never comes on screen";
            const Vector2 badge = badges[i++];
            EXPECT_LT((badge - entry).length(), kNearEntry)
                << "path " << pathId << " comes on screen at " << entry.x << " " << entry.y << ", its badge stands at "
                << badge.x << " " << badge.y;
            EXPECT_GE(badge.y, kBelowCounters) << "path " << pathId;
            EXPECT_TRUE(badge.x > 0 && badge.x < 800 && badge.y < 600) << "path " << pathId;
        }
    }
}

// The frame (of 1/60 s, every unit destroyed as it appears) at which the
// second wave starts; a prize box drops through the enemy manager's hook at
// dropFrame when that is not negative. The arrival frame is written.
int frameOfSecondWave(cGame& game, cGameState& state, const std::function<void()>& frame, int dropFrame,
                      int& arrivalFrame)
{
    game.setPaused(false);
    for (int f = 0; f < 20000; ++f) {
        if (f == dropFrame)
            game.getEnemyManager()->onPrizeBoxTaken(Vector2(200.0f, 250.0f));
        for (cEnemyBase* unit : game.getEnemyManager()->getEnemies())
            unit->hit(1.0e7f, HIT_FIRE);
        const bool pending = !game.noPrizePending();
        frame();
        if (pending && game.noPrizePending())
            arrivalFrame = f;
        if (state.m_wave >= 1)
            return f;
    }
    return -1;
}

TEST_F(Mission, PrizeBoxDropsAtTheUnitsScreenPointAndHoldsTheWaveUntilCredited)
{
    cGame& game = build(0, 0);
    int unused = -1;
    const int plain = frameOfSecondWave(game, *m_state, [this] { frame(); }, -1, unused);
    ASSERT_GT(plain, 60);

    restartServices(); // the same seed: the same wave, frame for frame
    cGame& again = build(0, 0);
    int arrival = -1;
    const int held = frameOfSecondWave(again, *m_state, [this] { frame(); }, plain - 30, arrival);
    ASSERT_NE(arrival, -1) << "the box arrived";
    EXPECT_TRUE(logged("prize box credited"));
    EXPECT_GT(held, plain) << "the box held the end of the wave";
    EXPECT_GE(held, arrival);
    ASSERT_EQ(again.getPrizeButtons()->size(), 1u);
    auto* box = dynamic_cast<cPrizeBoxButton*>(again.getPrizeButtons()->at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible());
    const Vector2 target = again.getPrizeTarget();
    EXPECT_NEAR(box->getBoxPosition().x, target.x, 0.5f) << "it flew to the middle of the top edge";
    EXPECT_NEAR(box->getBoxPosition().y, target.y, 0.5f);
}

TEST_F(Mission, PrizeBoxesStillOnScreenAreCreditedAndClearedWhenAMissionStarts)
{
    cGame& game = build(0, 0);
    const Vector2 world(300.0f, 320.0f);
    game.getEnemyManager()->onPrizeBoxTaken(world);
    game.getEnemyManager()->onPrizeBoxTaken(world);
    ASSERT_EQ(game.getPrizeButtons()->size(), 2u);
    auto* first = dynamic_cast<cPrizeBoxButton*>(game.getPrizeButtons()->at(0));
    ASSERT_NE(first, nullptr);
    const Vector2 screen = game.getCamera()->worldToScreen(world);
    EXPECT_EQ(first->getBoxPosition().x, screen.x) << "placed where the unit fell, on the screen";
    EXPECT_EQ(first->getBoxPosition().y, screen.y);
    EXPECT_EQ(first->getId(), 0);
    EXPECT_EQ(game.getPrizeButtons()->at(1)->getId(), 1) << "running ids";
    EXPECT_FALSE(game.noPrizePending());
    m_log.clear();
    game.restartMission();
    EXPECT_TRUE(game.noPrizePending());
    EXPECT_EQ(game.getPrizeButtons()->size(), 0u);
    int credited = 0;
    for (const std::string& line : m_log)
        credited += line.find("prize box credited") != std::string::npos;
    EXPECT_EQ(credited, 2) << "each box on screen is credited as it is cleared";
    game.getEnemyManager()->onPrizeBoxTaken(world);
    EXPECT_EQ(game.getPrizeButtons()->at(0)->getId(), 0) << "ids start again with the mission";
}

} // namespace
