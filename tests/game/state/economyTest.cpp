// Prices of the star packages and the unlocking of supplies.
#include "game/gameFixture.h"

#include "game/state/cGameState.h"
#include "game/state/cPriceTable.h"
#include "game/state/cSuppliesControl.h"
#include "game/state/profileKeys.h"

namespace {

using Engine::cProfile;
using gametest::GameFixture;

class PriceTableTest : public GameFixture {};

TEST_F(PriceTableTest, FactorRoundsUpToTensAboveOne)
{
    // The table holds a repeated id, the largest int, and a value of 2^32 - 1, which no int can
    // hold. The file has to exist before the table is made.
    writeData("common/price.xml",
        "<prices><price id=\"a\" value=\"100\"/><price id=\"b\" value=\"33\"/><price id=\"c\" value=\"40\"/>"
        "<price id=\"d\" value=\"7\"/><price id=\"a\" value=\"999\"/><price id=\"huge\" value=\"2147483647\"/>"
        "<price id=\"bad\" value=\"4294967295\"/></prices>");
    startEngine();
    cPriceTable prices;
    EXPECT_EQ(prices.getFactor(), 1.0f);
    EXPECT_EQ(prices.getPrice("a"), 100) << "the first of a repeated id counts";
    EXPECT_EQ(prices.getPrice("d"), 7) << "unchanged at a factor of exactly 1";
    EXPECT_EQ(prices.getPrice("bad"), 0);
    EXPECT_TRUE(logged("(EE) price.xml: value of \"bad\" too large; skipped."));

    struct Case {
        const char* id;
        float factor;
        int expected;
    };
    // The factors cover each way a price is formed: multiply, cut to a whole number, then round up
    // to a multiple of ten. At a factor of exactly 1 the last step is left out, so 7 stays 7 and
    // does not become 10. An unknown id costs 0 at any factor.
    const Case cases[] = {
        {"a", 1.25f, 130}, // 125 rounded up
        {"b", 1.5f, 50},   // 49.5 truncated to 49, then rounded up
        {"c", 1.5f, 60},   // already a multiple of 10
        {"d", 1.0f, 7},
        {"missing", 2.0f, 0},
        {"huge", 4.0f, 2147483520}, // no overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The factor is set anew for each case and applies to the stored price, so the cases do
        // not build on one another. For "huge" the product is far beyond int, and the result is
        // 2147483520, the largest float below 2^31; it is already a multiple of ten.
        prices.setFactor(c.factor);
        EXPECT_EQ(prices.getPrice(c.id), c.expected);
    }

    // The factor has a floor of 1, so an attempt to halve the prices leaves them as they are.
    prices.setFactor(0.5f);
    EXPECT_EQ(prices.getFactor(), 1.0f);
    // Adding starts from the floor, not from the refused 0.5: 1 + 0.25 = 1.25, and 33 * 1.25 =
    // 41.25 is cut to 41 and raised to 50. With 0.75 the floor would have given 33.
    prices.addFactor(0.25f);
    EXPECT_EQ(prices.getPrice("b"), 50);
    // A quarter is exact in binary, so the sum returns to precisely 1 and the comparison can be
    // exact.
    prices.addFactor(-0.25f);
    EXPECT_EQ(prices.getFactor(), 1.0f);
    EXPECT_EQ(prices.getPrice("b"), 33) << "no rounding once back at 1";
    prices.setPrice("b", 45);
    EXPECT_EQ(prices.getPrice("b"), 45);
}

// Without the file the table still works: it logs the loss and answers 0 for every id asked.
TEST_F(PriceTableTest, MissingFileLogsAndLeavesTheTableEmpty)
{
    startEngine();
    cPriceTable prices;
    EXPECT_EQ(prices.getPrice("anything"), 0);
    EXPECT_TRUE(logged("(EE) Not found price.xml"));
}

class SuppliesTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        writeData("game/game_configs.xml",
            "<game_configs><worlds><world world_number=\"0\"/><world world_number=\"1\"/></worlds></game_configs>");
        // Kinds in child order: one tag name, document order.
        writeData("common/suppliescontrol.xml",
            "<supplies>"
            "<supply available_after_mission=\"2\" price_unlock_now=\"30\" starting_value=\"3\"/>"
            "<supply available_after_mission=\"3\" price_unlock_now=\"40\" starting_value=\"2\"/>"
            "<supply available_after_mission=\"5\" price_unlock_now=\"60\"/>"
            "<supply available_after_mission=\"9\" price_unlock_now=\"90\" starting_value=\"1\"/>"
            "<supply available_after_mission=\"0\" price_unlock_now=\"1\" starting_value=\"1\"/>"
            "</supplies>");
        // The position of an entry is its kind: kind 0 opens after 2 missions, kind 1 after 3,
        // kind 2 after 5 and kind 3 after 9. The fifth entry lies past the last known kind. Both
        // files are written before the engine starts and the state loads.
        startEngine();
        m_state = std::make_unique<cGameState>();
        m_state->load();
    }

    void TearDown() override
    {
        // The state goes before the base fixture is torn down, the reverse of the order in SetUp.
        m_state.reset();
        GameFixture::TearDown();
    }

    // Writes only the mission's own state and leaves the stored count of finished missions alone.
    // A test must either make a cSuppliesControl afterwards, which recounts, or raise the count
    // itself.
    void finish(int world, int mission, int rating)
    {
        m_state->setInt(formatProfileKey2(KEY_MISSION_STATE, world, mission), rating);
    }

    // The fallback of -1 keeps a kind never unlocked apart from one unlocked with 0 units.
    int counter(int kind) { return m_state->getInt(getProfileKey(suppliesType2Const(kind)), -1); }

    std::unique_ptr<cGameState> m_state;
};

// States 2 to 4 count as finished, in worlds the game has and for missions 0 to 23. That leaves
// 0/0, 0/1, 1/0 and 1/23, so the count is 4.
TEST_F(SuppliesTest, FinishedMissionsAreRecountedAtStart)
{
    finish(0, 0, 4);
    finish(0, 1, 2);
    finish(0, 2, 1);   // open, not finished
    finish(1, 0, 3);
    finish(1, 23, 2);  // the last mission counted
    finish(1, 24, 4);  // beyond the missions a world may have
    finish(7, 0, 4);   // a world the game does not have
    finish(1, 5, 9);   // no such state
    // A wrong stored count must be replaced by the recount, not added to. The recount happens in
    // the constructor, so everything has to be in the profile before the next line.
    m_state->setInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 99);
    cSuppliesControl supplies;
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 0), 4);
    EXPECT_TRUE(logged("(WW) Profile: mission 5 of world 1 has state 9; not counted."));
    EXPECT_EQ(supplies.getParams(SUPPLY_SECURITY_STRIKE).starting_value, 0u) << "a missing attribute is 0";
    EXPECT_EQ(supplies.getParams(SUPPLY_GOD_HAND).price_unlock_now, 90u);
    // A kind outside the table gives parameters of zero.
    EXPECT_EQ(supplies.getParams(7).price_unlock_now, 0u);
}

// The control is made while nothing is finished, so its recount gives 0 and the steps below raise
// the count one by one.
TEST_F(SuppliesTest, KindsUnlockByMissionProgress)
{
    cSuppliesControl supplies;
    // Finished missions after each step, and which kinds are open then.
    struct Step {
        int world, mission;
        bool open[SUPPLY_KIND_COUNT];
    };
    // Against the thresholds 2, 3, 5 and 9: one mission opens nothing, two open kind 0, three add
    // kind 1, four change nothing and five add kind 2. Kind 3 stays shut to the end.
    const Step steps[] = {
        {0, 0, {false, false, false, false}},
        {0, 1, {true, false, false, false}},
        {0, 2, {true, true, false, false}},
        {0, 3, {true, true, false, false}},
        {1, 0, {true, true, true, false}},
    };
    int finished = 0;
    for (const Step& step : steps) {
        finish(step.world, step.mission, 3);
        m_state->addInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 1);
        ++finished;
        for (int kind = 0; kind < SUPPLY_KIND_COUNT; ++kind) {
            SCOPED_TRACE(::testing::Message() << finished << " finished, kind " << kind);
            // With false the question itself unlocks a kind whose threshold is reached and pays
            // out its starting units. Kind 0 is asked four times while open and still holds 3 at
            // the end, so the units come only once.
            EXPECT_EQ(supplies.isAvailable(kind, false), step.open[kind]);
        }
    }
    EXPECT_EQ(counter(SUPPLY_AUTO_REPAIR), 3);
    EXPECT_EQ(counter(SUPPLY_RESURRECTION), 2);
    EXPECT_EQ(counter(SUPPLY_SECURITY_STRIKE), 0) << "unlocked with no units";
    EXPECT_EQ(counter(SUPPLY_GOD_HAND), -1);
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_NEW_PACKS_SHOWN), 0), 1);
    EXPECT_FALSE(supplies.isAvailable(-1, false));
    EXPECT_FALSE(supplies.isAvailable(SUPPLY_KIND_COUNT, false));
}

// With true the call only looks. Fifty missions are past every threshold, yet each kind still
// counts as locked and the whole profile text stays the same.
TEST_F(SuppliesTest, AskingWithoutUnlockChangesNothing)
{
    cSuppliesControl supplies;
    m_state->setInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 50);
    const std::string before = cProfile::buildPropertiesText();
    for (int kind = 0; kind < SUPPLY_KIND_COUNT; ++kind)
        EXPECT_FALSE(supplies.isAvailable(kind, true));
    EXPECT_EQ(cProfile::buildPropertiesText(), before);

    m_state->setInt(getProfileKey(KEY_RESURRECTIONS), -7);
    EXPECT_FALSE(supplies.isAvailable(SUPPLY_RESURRECTION, true)) << "a damaged counter counts as locked";
    EXPECT_TRUE(supplies.isAvailable(SUPPLY_RESURRECTION, false));
    // The unlock sets the counter to the 2 starting units; adding them to the damaged value would
    // have given -5.
    EXPECT_EQ(counter(SUPPLY_RESURRECTION), 2);
}

TEST_F(SuppliesTest, UnlockingAtTheThresholdIsSaved)
{
    cSuppliesControl supplies;
    // The threshold is inclusive: 9 finished missions are enough for a kind that needs 9.
    m_state->setInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 9);
    EXPECT_TRUE(supplies.isAvailable(SUPPLY_GOD_HAND, false));
    EXPECT_EQ(counter(SUPPLY_GOD_HAND), 1);

    // The unlock reached the player's file.
    m_state.reset();
    stopEngine();
    // The values in memory outlive the engine, so they are cleared; what is read below can only
    // come from the file. The test never calls save(), so the unlock must have stored itself.
    cProfile::clearProperties();
    startEngine();
    m_state = std::make_unique<cGameState>();
    m_state->load();
    EXPECT_EQ(counter(SUPPLY_GOD_HAND), 1);
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_NEW_PACKS_SHOWN), 0), 1);

    // Unlocking an unlocked kind adds its starting units again.
    supplies.unlock(SUPPLY_GOD_HAND);
    // Unlike isAvailable(), unlock() does not ask whether the kind is open already: 1 + 1 = 2.
    EXPECT_EQ(counter(SUPPLY_GOD_HAND), 2);
}

TEST_F(SuppliesTest, KindNamesAndKeys)
{
    const char* const names[] = {"auto_repair", "resurrection", "security_strike", "god_hand"};
    // These are the keys under which players' counters are stored, odd spelling included. A
    // corrected spelling would no longer find the old entries.
    const char* const keys[] = {"autorepairs", "ressurections", "securitystrikes", "godhands"};
    for (int kind = 0; kind < SUPPLY_KIND_COUNT; ++kind) {
        EXPECT_STREQ(suppliesType2Name(kind), names[kind]);
        EXPECT_STREQ(getProfileKey(suppliesType2Const(kind)), keys[kind]);
    }
    // A kind past the last gives no name, and a key equal to PROFILE_KEY_COUNT, which stands for
    // no real key.
    EXPECT_EQ(suppliesType2Name(4), nullptr);
    EXPECT_EQ(suppliesType2Const(4), int(PROFILE_KEY_COUNT));
    EXPECT_TRUE(logged("ERROR: suppliesType2Const - no has Supplies:4"));
}

// The price factor of timed offers changes what a star package gives, never
// what stars buy.
TEST_F(SuppliesTest, PriceFactorTouchesStarPackagesOnly)
{
    cSuppliesControl supplies;
    cPriceTable prices;
    prices.setPrice("stars.pack", 100);
    prices.setFactor(1.25f);
    EXPECT_EQ(prices.getPrice("stars.pack"), 130);
    // The package went from 100 by way of 125 to 130, while the supply keeps the 30 of its file.
    EXPECT_EQ(supplies.getParams(SUPPLY_AUTO_REPAIR).price_unlock_now, 30u);
}

} // namespace
