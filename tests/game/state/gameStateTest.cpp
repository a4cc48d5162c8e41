// The game state over the engine's real profile files.
#include "game/gameFixture.h"

#include "game/state/cGameConfig.h"
#include "game/state/cGameState.h"
#include "game/state/iProfileUser.h"
#include "game/state/profileKeys.h"

#include <gmock/gmock.h>

namespace {

using Engine::cProfile;
using gametest::GameFixture;

// Index and world number differ here on purpose: index 3 is world 200, and index 4 is world 3, the
// one marked as coming soon. A mix-up of the two therefore shows in the tests.
const char kConfigs[] =
    "<game_configs><worlds>"
    "<world world_number=\"0\"/><world world_number=\"1\"/><world world_number=\"2\"/>"
    "<world world_number=\"200\"/><world world_number=\"3\" is_coming_soon=\"1\"/>"
    "</worlds></game_configs>";

// Writes the files and starts the engine, but makes no game state. Each test calls start() itself,
// so it can choose what happens before the load.
class GameStateTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        writeData("game/game_configs.xml", kConfigs);
        writeData("common/purchases.xml",
            "<purchases><section name=\"free\"><item key=\"free.a\"/></section>"
            "<section name=\"full\"><item key=\"full.a\"/><item key=\"full.b x\"/></section>"
            "<section name=\"late\"><item key=\"late.a\"/></section></purchases>");
        startEngine();
    }

    void TearDown() override
    {
        m_state.reset();
        GameFixture::TearDown();
    }

    // The application's start: the game state, then its load.
    cGameState& start()
    {
        // The assignment builds the new state before it destroys an old one. A caller that still
        // has a state must reset m_state first, or two would exist for a moment.
        m_state = std::make_unique<cGameState>();
        m_state->load();
        return *m_state;
    }

    // A restart of the program: every object goes, the files stay.
    cGameState& restart()
    {
        // The order matters: the state goes while the engine still runs, and the values in memory
        // are cleared before the new start, so everything read afterwards comes from the files.
        // References to the old state are dead after this call.
        m_state.reset();
        stopEngine();
        cProfile::clearProperties();
        startEngine();
        return start();
    }

    std::unique_ptr<cGameState> m_state;
};

// A first start with no profile file. The test separates values that are really written to the new
// profile from those that are only supplied when a key is missing.
TEST_F(GameStateTest, NewProfileDefaults)
{
    cGameState& state = start();
    EXPECT_TRUE(state.getProfile() != nullptr);
    EXPECT_EQ(cProfile::getInstance()->m_currentUser, "user");

    struct Default {
        const char* key;
        int value;
    };
    const Default ints[] = {
        {"shop_money", 0},
        {"last_world", 0},
        {"last_mission", 0},
        {getProfileKey(KEY_UNLOCKED_WORLDS), 1},
        {getProfileKey(KEY_HERO_TOWERS_COUNT), 0},
        {getProfileKey(KEY_SHOP_LAST_OPENED_PAGE), 0},
        {getProfileKey(KEY_ENEMY_SOLDIERS_DIED), 0},
    };
    for (const Default& d : ints) {
        SCOPED_TRACE(d.key);
        // hasValue() proves that the default was stored. The fallback of -100 matches no default,
        // so a missing key cannot pass as one.
        EXPECT_TRUE(cProfile::hasValue<int32_t>(d.key));
        EXPECT_EQ(state.getInt(d.key, -100), d.value);
    }
    EXPECT_FLOAT_EQ(state.getFloat("Sound", -1.0f), 0.75f) << "from the settings";
    EXPECT_FLOAT_EQ(state.getFloat("Music", -1.0f), 0.25f);
    // The shop's sublevels are not written: the tree reads a missing root as 1.
    EXPECT_FALSE(cProfile::hasValue<int32_t>(formatProfileKey2(KEY_TOWER_MAX_SUBLEVEL, 0, 0)));
    // Missions not yet played have no entry at all, so the caller's own fallback comes back.
    EXPECT_EQ(state.getInt(formatProfileKey(KEY_MISSION_STATE, 0), -1), -1);

    EXPECT_EQ(state.getStars(), 0);
    EXPECT_EQ(state.getMoney(), 0);
    EXPECT_EQ(state.m_world, 0);
    EXPECT_EQ(state.m_mission, 0);
    EXPECT_EQ(state.m_complexity, 0);
    EXPECT_EQ(state.m_speedFactor, 6);
    EXPECT_FALSE(state.m_speedUp);
    EXPECT_FALSE(state.isPaused());
    EXPECT_FALSE(state.m_heroCollection);
    EXPECT_EQ(state.m_heroSlot, 0);
    EXPECT_TRUE(state.m_resumingSavedGame);
    EXPECT_TRUE(state.getHeroTowers().empty());
    EXPECT_TRUE(state.getWorldScores().empty());
    EXPECT_EQ(state.getDifficultyFactors().health, 1.0f);
    EXPECT_TRUE(logged(" --- New profile has been created."));
    EXPECT_TRUE(logged(" --- Using profile user"));
}

// Sets one value of each sort, saves, restarts and reads everything back. The block ends the life
// of the first reference before restart() destroys its object.
TEST_F(GameStateTest, EveryFieldSurvivesARestart)
{
    {
        cGameState& state = start();
        EXPECT_TRUE(state.isFirstLaunch() == false) << "getProfile saved the players' file";
        state.setStars(321);
        state.m_world = 2;
        state.m_mission = 4;
        state.m_complexity = 1;
        state.setWorldScore(0, 1500);
        state.setWorldScore(2, 700);
        state.getWorldScore(200); // grows the table to 201 entries
        // The digit is set apart from the constructor's numbers, and the comparison after the
        // restart uses a record built the same way, so a lost digit would show.
        cHeroTowerProperties gun(0, 250, 1, 2);
        gun.setDigit(0, 1);
        state.setHeroTower(1, gun);
        state.setHeroTower(2, cHeroTowerProperties(3, 10, 0, 1));
        // A negative slot id must come back unchanged; only an id of 0 is renumbered on load.
        state.setHeroTower(-1, cHeroTowerProperties(1, 5, 0, 0));
        state.setInt(formatProfileKey2(KEY_MISSION_STATE, 0, 0), 4);
        state.setInt(formatProfileKey2(KEY_MISSION_STARS, 0, 0), 3);
        state.setInt(formatProfileKey(KEY_WORLD_STARS, 0), 3);
        state.setInt(getProfileKey(KEY_RESURRECTIONS), 2);
        state.setInt(formatProfileKey(KEY_PRIZE_BOX_STATE, 200), 0x25);
        // This is above 2147483647, the largest signed 32-bit value, so it survives only if it is
        // stored and read as unsigned.
        state.setUInt(getProfileKey(KEY_BONUS_ACTION_START_TIME), 4000000000u);
        state.setString(getProfileKey(KEY_PROMOCODE), "QUILL-30");
        // Differs from the 0.25 of the settings, so the check after the restart shows that the
        // player's value wins over the default.
        state.setFloat("Music", 0.5f);
        state.save();
        EXPECT_TRUE(logged(" --- Profile has been stored."));
    }

    cGameState& state = restart();
    EXPECT_EQ(state.getStars(), 321);
    EXPECT_EQ(state.m_world, 2);
    EXPECT_EQ(state.m_mission, 4);
    EXPECT_EQ(state.m_complexity, 1);
    // Indexes 0 to 200 make 201 entries, although only two of them hold points.
    ASSERT_EQ(state.getWorldScores().size(), 201u);
    EXPECT_EQ(state.getInt(getProfileKey(KEY_WORLDS_SCORE_COUNT), 0), 201);
    EXPECT_EQ(state.getWorldScore(0), 1500);
    // The gap between two written scores must read as 0 and not shift its neighbours.
    EXPECT_EQ(state.getWorldScore(1), 0);
    EXPECT_EQ(state.getWorldScore(2), 700);
    ASSERT_EQ(state.getHeroTowers().size(), 3u);
    cHeroTowerProperties gun(0, 250, 1, 2);
    gun.setDigit(0, 1);
    EXPECT_EQ(state.getHeroTowers().at(1), gun);
    EXPECT_EQ(state.getHeroTowers().at(2), cHeroTowerProperties(3, 10, 0, 1));
    EXPECT_EQ(state.getHeroTowers().at(-1), cHeroTowerProperties(1, 5, 0, 0));
    EXPECT_EQ(state.getInt(formatProfileKey2(KEY_MISSION_STATE, 0, 0), 0), 4);
    EXPECT_EQ(state.getInt(formatProfileKey2(KEY_MISSION_STARS, 0, 0), 0), 3);
    EXPECT_EQ(state.getInt(formatProfileKey(KEY_WORLD_STARS, 0), 0), 3);
    EXPECT_EQ(state.getInt(getProfileKey(KEY_RESURRECTIONS), -1), 2);
    EXPECT_EQ(state.m_prizeBoxMask, 0x25) << "world 200 is configured";
    EXPECT_EQ(state.m_prizeBoxMaskLoaded, 0x25);
    // 0x25 is 100101 in binary, with three bits set, so three boxes are counted.
    EXPECT_EQ(countPrizeBoxes(state.m_prizeBoxMask), 3);
    EXPECT_EQ(state.getUInt(getProfileKey(KEY_BONUS_ACTION_START_TIME), 0), 4000000000u);
    EXPECT_STREQ(state.getString(getProfileKey(KEY_PROMOCODE), nullptr), "QUILL-30");
    EXPECT_FLOAT_EQ(state.getFloat("Music", 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(state.getFloat("Sound", 0.0f), 0.75f);
    EXPECT_EQ(state.getInt(getProfileKey(KEY_UNLOCKED_WORLDS), 0), 1);
    EXPECT_TRUE(logged(" --- Profile has been loaded."));
}

// Here neither the engine nor the values in memory are renewed, unlike in restart(). Loading a
// second state must not lay the defaults of a new profile over a player who is already there.
TEST_F(GameStateTest, ANewGameStateKeepsTheLoadedPlayersValues)
{
    {
        cGameState& state = start();
        state.setStars(40);
        state.m_world = 1;
        state.save();
    }
    // The player stays loaded while the game state is made anew.
    m_state.reset();
    cGameState& state = start();
    EXPECT_EQ(state.getStars(), 40);
    EXPECT_EQ(state.m_world, 1);
}

TEST_F(GameStateTest, HeroTowerCountMatchesTheRecordsWritten)
{
    cGameState& state = start();
    state.setHeroTower(1, cHeroTowerProperties(0));
    // The towers bar holds three records while the map holds one: the count
    // must say three, or the next load loses two of them.
    state.setHeroSlotsSource([] {
        // While a source is set, save() takes the records from it and not from the state's own
        // map. They are numbered from slot 1 in the order of the vector.
        return std::vector<cHeroTowerProperties> {cHeroTowerProperties(0), cHeroTowerProperties(1, 9),
            cHeroTowerProperties(2)};
    });
    state.save();
    EXPECT_EQ(state.getInt(getProfileKey(KEY_HERO_TOWERS_COUNT), 0), 3);
    // Record index 2 carries slot id 3, because the ids start at 1.
    EXPECT_EQ(state.getInt(formatProfileKey(KEY_HERO_TOWER_SLOT_ID, 2), 0), 3);
    state.setHeroSlotsSource(nullptr);

    cGameState& again = restart();
    ASSERT_EQ(again.getHeroTowers().size(), 3u);
    // The second record can only have come from the source, since the map never held a slot 2.
    EXPECT_EQ(again.getHeroTowers().at(2), cHeroTowerProperties(1, 9));
}

TEST_F(GameStateTest, HeroTowersReadNoMoreRecordsThanStored)
{
    cGameState& state = start();
    // Ids 3, 0, 5: a zero id moves it and every later record up by one.
    const int ids[] = {3, 0, 5};
    // Each record's kind is its own index, so after the load it shows which record ended up in
    // which slot.
    for (int i = 0; i < 3; ++i) {
        state.setInt(formatProfileKey(KEY_HERO_TOWER_SLOT_ID, i), ids[i]);
        state.setString(formatProfileKey(KEY_HERO_TOWER_SLOT, i), cHeroTowerProperties(i).toString().c_str());
    }
    state.setInt(getProfileKey(KEY_HERO_TOWERS_COUNT), 1000000);
    // The profile is saved directly. The state's own save() would write the hero towers it holds
    // and replace the broken records this test has just laid down.
    cProfile::getInstance()->save();

    cGameState& again = restart();
    // The stored count of a million is cut to the three records found. Record 0 keeps id 3; record
    // 1 has id 0 and moves to 1; record 2 then moves from 5 to 6.
    ASSERT_EQ(again.getHeroTowers().size(), 3u);
    EXPECT_EQ(again.getHeroTowers().at(3).m_kind, 0);
    EXPECT_EQ(again.getHeroTowers().at(1).m_kind, 1);
    EXPECT_EQ(again.getHeroTowers().at(6).m_kind, 2);
    EXPECT_TRUE(logged("(WW) Profile: 1000000 hero towers counted, 3 stored."));

    // A negative count means no towers, and the load also drops the three already in memory.
    again.setInt(getProfileKey(KEY_HERO_TOWERS_COUNT), -4);
    again.load();
    EXPECT_TRUE(again.getHeroTowers().empty());
}

// Each row damages a single value of a new profile. The load must replace it, name it in the log
// and leave the other fields usable.
TEST_F(GameStateTest, OutOfRangeProfileValuesAreClampedAndLogged)
{
    struct Case {
        const char* key;
        int stored;
        const char* logLine;
    };
    const Case cases[] = {
        {"shop_money", -50, "(WW) Profile: star balance -50 below 0"},
        {"last_world", 9, "(WW) Profile: world index 9 outside the 5 worlds"},
        {"last_world", -1, "(WW) Profile: world index -1 outside the 5 worlds"},
        {"last_mission", 24, "(WW) Profile: mission index 24 outside"},
        {"last_mission", -3, "(WW) Profile: mission index -3 outside"},
        {"complexity", 7, "(WW) Profile: difficulty 7 unknown"},
        {"worlds_score_count", -2, "(WW) Profile: -2 world scores refused"},
        {"worlds_score_count", 2000000000, "(WW) Profile: 2000000000 world scores refused"},
    };
    cGameState& state = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        // Starts from fresh values, so the damage of an earlier row cannot cause this row's
        // message.
        state.newProfile();
        state.setInt(c.key, c.stored);
        // The log is emptied after the value is planted, so the line looked for must come from the
        // load that follows.
        m_log.clear();
        state.load();
        EXPECT_TRUE(logged(c.logLine));
        EXPECT_EQ(state.getStars(), 0);
        EXPECT_EQ(state.m_world, 0);
        EXPECT_EQ(state.m_mission, 0);
        EXPECT_EQ(state.m_complexity, 0);
        // The score table has to stay within its limit even when the profile asks for two billion
        // entries.
        EXPECT_LE(state.getWorldScores().size(), size_t(cGameState::kMaxWorldScores));
    }

    // Once the world table can say how many missions a world has, a mission
    // beyond it is refused too.
    state.setMissionCountSource([](int world) { return world == 1 ? 5 : 8; });
    // Without a source the only limit was the general one, which lets missions 0 to 23 pass. Now
    // world 1 has five missions, so index 5 is one too far and falls back to 0, while index 4 is
    // the last one accepted.
    state.setInt("last_world", 1);
    state.setInt("last_mission", 5);
    state.load();
    EXPECT_EQ(state.m_world, 1);
    EXPECT_EQ(state.m_mission, 0);
    state.setInt("last_mission", 4);
    state.load();
    EXPECT_EQ(state.m_mission, 4);

    // A negative score is read as 0, although its entry exists and is counted.
    state.setInt(formatProfileKey(KEY_WORLD_SCORE, 0), -9);
    state.setInt("worlds_score_count", 1);
    state.load();
    EXPECT_EQ(state.getWorldScore(0), 0);
    // A negative world must not reach the table: the answer is 0 and a log line.
    EXPECT_EQ(state.getWorldScore(-1), 0);
    EXPECT_TRUE(logged("(EE) World score of world -1 refused."));
}

TEST_F(GameStateTest, BalancesWorldScoresAndModes)
{
    cGameState& state = start();
    // A refused balance leaves the old one in place and returns false; 0 itself is accepted.
    EXPECT_FALSE(state.setStars(-5));
    EXPECT_EQ(state.getStars(), 0);
    EXPECT_TRUE(state.setStars(0));
    EXPECT_TRUE(state.setStars(12));
    EXPECT_EQ(state.getStars(), 12);
    EXPECT_FALSE(state.setMoney(-1));
    EXPECT_EQ(state.getMoney(), 0);

    // Even a read makes the table longer, and the next save() stores the new length.
    EXPECT_EQ(state.getWorldScore(200), 0);
    EXPECT_EQ(state.getWorldScores().size(), 201u);
    state.save();
    EXPECT_EQ(state.getInt(getProfileKey(KEY_WORLDS_SCORE_COUNT), 0), 201);

    // Survival mode has no field of its own in these checks: it shows as difficulty 1, and
    // switching it off returns to 0.
    state.setSurvivalMode(true);
    EXPECT_EQ(state.m_complexity, 1);
    state.setSurvivalMode(false);
    EXPECT_EQ(state.m_complexity, 0);

    // Asking for an empty slot creates a record there with kind -1. Code that only wants to know
    // whether a slot is used should look in getHeroTowers().
    EXPECT_EQ(state.getHeroTower(4).m_kind, -1);
    EXPECT_EQ(state.getHeroTowers().count(4), 1u);

    // The free function finds the current game state by itself: 12 stars and 8 more make 20.
    EXPECT_TRUE(addStars(8));
    EXPECT_EQ(state.getStars(), 20);
    EXPECT_TRUE(logged("(II) Stars added: 8"));

    EXPECT_EQ(state.getWorldCount(), 5);
    EXPECT_TRUE(state.isWorldComingSoon(4));
    EXPECT_TRUE(state.isWorldComingSoon(40)) << "past the end: the last world";
    EXPECT_FALSE(state.isWorldComingSoon(0));
    EXPECT_FALSE(state.isHalloweenMission());
    EXPECT_EQ(state.getConfigString("RateMeUrl"), "");

    // A key not yet present counts from 0, so the two additions give 5.
    state.addInt("buy_stars_count", 2);
    state.addInt("buy_stars_count", 3);
    EXPECT_EQ(state.getInt("buy_stars_count", 0), 5);
    EXPECT_EQ(state.getString("absent", "dflt"), std::string("dflt"));
    // A null key is answered with the fallback.
    EXPECT_EQ(state.getInt(nullptr, 3), 3);
}

// Only the section named "full" is read, and its keys are appended behind what the list already
// holds. The return value is the length of the whole list, 3, while the log tells of the 2 added.
// The key "full.b x" is cut at the space.
TEST_F(GameStateTest, PurchaseKeysComeFromTheFullSection)
{
    cGameState& state = start();
    std::list<std::string> keys {"before"};
    EXPECT_EQ(state.getPurchaseKeys(keys), 3);
    EXPECT_THAT(keys, ::testing::ElementsAre("before", "full.a", "full.b"));
    EXPECT_TRUE(logged("add 2 initPurchases"));
}

// A reset clears progress but carries the volumes over. It also asks the source for the
// subscription stars and writes them to the new profile.
TEST_F(GameStateTest, ResetStartsThePlayerAnewKeepingVolumes)
{
    {
        cGameState& state = start();
        state.setStars(50);
        state.setInt(formatProfileKey2(KEY_MISSION_STATE, 0, 0), 3);
        // A value that differs from the settings' 0.25; otherwise a volume put back to its default
        // would look like one that was kept.
        state.setFloat("Music", 0.125f);
        state.setSubscribeStarsSource([] { return 15; });
        state.save();
        state.resetProfile(true);
        EXPECT_EQ(state.getStars(), 0);
        // The entry is gone and not merely set to 0, so the fallback comes back.
        EXPECT_EQ(state.getInt(formatProfileKey2(KEY_MISSION_STATE, 0, 0), -1), -1);
        EXPECT_FLOAT_EQ(state.getFloat("Music", 0.0f), 0.125f);
        EXPECT_EQ(state.getInt("subscribe_stars", 0), 15);
        EXPECT_EQ(cProfile::getInstance()->m_currentUser, "user");
    }
    // No save() follows the reset, so the old stars would return here if the reset had not reached
    // the file.
    cGameState& state = restart();
    EXPECT_EQ(state.getStars(), 0);
    EXPECT_EQ(state.getInt(formatProfileKey2(KEY_MISSION_STATE, 0, 0), -1), -1);
    EXPECT_FLOAT_EQ(state.getFloat("Music", 0.0f), 0.125f);
}

// Counts the calls, so the test can tell one notice from two.
class CountingUser : public iProfileUser {
public:
    void reloadFromProfile() override { ++reloads; }
    void saveToProfile() override { ++saves; }
    int reloads = 0;
    int saves = 0;
};

TEST_F(GameStateTest, ProfileUsersAreToldOfLoadsAndSaves)
{
    cGameState& state = start();
    CountingUser user;
    state.addProfileUser(&user);
    // Adding the same user twice must register it once; otherwise each count below would be 2.
    state.addProfileUser(&user);
    state.load();
    state.save();
    EXPECT_EQ(user.reloads, 1);
    EXPECT_EQ(user.saves, 1);
    // The state holds only a pointer and lives until TearDown, longer than this local user, so the
    // user has to be removed before the test ends.
    state.removeProfileUser(&user);
    state.load();
    EXPECT_EQ(user.reloads, 1);
}

class GameConfigTest : public GameFixture {};

// Of the five entries two remain: -3 and the missing number are unusable, and the second 5 is a
// repeat. The others keep their order in the file and are not sorted by number.
TEST_F(GameConfigTest, WorldsInFileOrderClampedQueries)
{
    writeData("game/game_configs.xml",
        "<game_configs><worlds><world world_number=\"5\"/><world world_number=\"2\" is_coming_soon=\"1\"/>"
        "<world world_number=\"-3\"/><world/><world world_number=\"5\"/></worlds></game_configs>");
    startEngine();
    cGameConfig config(nullptr);
    EXPECT_EQ(config.getWorldCount(), 2);
    EXPECT_EQ(config.getWorldNumber(0), 5);
    EXPECT_EQ(config.getWorldNumber(1), 2);
    EXPECT_EQ(config.getWorldNumber(9), 2) << "past the end: the last world";
    // An index below the range gives the first world, just as one above it gives the last.
    EXPECT_EQ(config.getWorldNumber(-1), 5);
    EXPECT_FALSE(config.isComingSoon(0));
    EXPECT_TRUE(config.isComingSoon(1));
    // The search goes from number to index, the opposite way to getWorldNumber(), and an unknown
    // number gives -1, not a neighbour.
    EXPECT_EQ(config.findWorldIndex(2), 1);
    EXPECT_EQ(config.findWorldIndex(3), -1);
    EXPECT_TRUE(logged("(EE) game/game_configs.xml: world entry 2 has no usable \"world_number\"; skipped."));
    EXPECT_TRUE(logged("(EE) game/game_configs.xml: world 5 listed twice"));
    // The object makes itself the shared instance when it is constructed; nothing else here
    // registers it.
    EXPECT_EQ(cGameConfig::getInstance(), &config);
}

TEST_F(GameConfigTest, NoFileNoWorlds)
{
    startEngine();
    cGameConfig config(nullptr);
    EXPECT_EQ(config.getWorldCount(), 0);
    // With no worlds there is no first or last to fall back on, so the answer is a plain 0.
    EXPECT_EQ(config.getWorldNumber(0), 0);
    EXPECT_FALSE(config.isComingSoon(0));
}

} // namespace
