/*
 * Checks how numeric lists are parsed, and how a tower tree is built from XML, priced and combined
 * with the player's purchases. Each tree test reads a small document from an in-memory file
 * system, or parses one directly, and then queries the nodes. Purchases take a separate path: they
 * are written to the game state under a kind and a preorder node number, and reach the nodes only
 * when loadSublevels is called. The log sink and the profile are shared by the whole process, so
 * the fixture sets them up before each test and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include "cProfile.h"
#include "cResourceManager.h"
#include "cXML.h"
#include "game/state/cArray.h"
#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "game/towers/cTowersHierarchy.h"
#include "log.h"
#include "support/memoryFileManager.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reading stops at the first item that is not a number, so "1 x 3" yields only the 1 and the later
// 3 is not picked up. Surplus numbers are dropped, and one too large for an int leaves its slot at
// the default.
TEST(ArrayTest, ReadsSeparatedValuesAndKeepsDefaultsForTheRest)
{
    // An expected 7 marks a slot the text did not fill, since 7 is the default handed to the
    // array.
    struct {
        const wchar_t* text;
        int a, b, c;
    } cases[] = {
        {L"1 2 3", 1, 2, 3},
        {L"1,2,3", 1, 2, 3},
        {L"  4 5 6", 4, 5, 6},
        {L"100", 100, 7, 7},
        {L"", 7, 7, 7},
        {L"1 x 3", 1, 7, 7},
        {L"1 2 3 4", 1, 2, 3},
        {L"-5 0 99999999999", -5, 0, 7},
    };
    for (const auto& c : cases) {
        // A new array for each row, so values from the previous text cannot pass for defaults.
        cArray<int, 3> values(7);
        values.fromString(c.text);
        EXPECT_EQ(values.get(0), c.a) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(values.get(1), c.b);
        EXPECT_EQ(values.get(2), c.c);
    }

    cArray<float, 3> floats;
    floats.fromString(L"0.5 1e3 2.25");
    EXPECT_FLOAT_EQ(floats.get(1), 1000.0f);
    EXPECT_FLOAT_EQ(floats.get(2), 2.25f);
}

// Indexes are taken modulo the length, with negative ones counted from the end: 12 in ten values
// is 2, and -4 in three values is 2 as well, which holds 30.
TEST(ArrayTest, IndexesWrapAroundTheLength)
{
    cArray<float, 10> kinds;
    kinds.fromString(L"0 1 2 3 4 5 6 7 8 9");
    EXPECT_EQ(kinds.get(12), 2.0f);
    EXPECT_EQ(kinds.get(-1), 9.0f);
    cArray<int, 3> levels;
    levels.fromString(L"10 20 30");
    EXPECT_EQ(levels.get(3), 10);
    EXPECT_EQ(levels.get(-4), 30);
    EXPECT_EQ(levels.size(), 3);
}

// Products are cut toward zero, so 62.5 becomes 62 and -62.5 becomes -62, where rounding down
// would give -63.
TEST(ArrayTest, ScalingTruncatesAndStaysInRange)
{
    cArray<int, 3> values;
    values.fromString(L"125 -125 2000000000");
    values.scale(0.5f);
    EXPECT_EQ(values.get(0), 62);
    EXPECT_EQ(values.get(1), -62);
    EXPECT_EQ(values.get(2), 1000000000);
    // 62 times 1e10 is far outside an int. The result has to be clamped before the conversion,
    // which is undefined in C++ for a float out of range.
    values.scale(1e10f);
    EXPECT_EQ(values.get(0), INT_MAX);
    EXPECT_EQ(values.get(1), INT_MIN);
}

// Five kinds (the fifth is ignored), a root with three branches (the third is
// ignored) and a grandchild, to show the preorder numbering of sublevels.
const char kTree[] = R"(<root>
<towers sell_coefficient="0.5" repair_coefficient="0.25" hero_tower_price_coefficient="1.5">
  <k0 tower_name="gun" icon_name="gun_icon" price="100 150 200" price_shop="0 5 10"
      experience="10 20 30" attack_speed="1 2 3" attack_radius="100 110 120" health="50 60 70"
      hit_coefficient="1 1 1 1 0.5 1 0 0 0 1">
    <a tower_name="gun_fast" price="300 300 300" experience="40 50 60" hit_coefficient="2 2">
      <a tower_name="gun_fast_x" price="10 10 10"/>
    </a>
    <b tower_name="gun_long" price="400"/>
    <c tower_name="ignored"/>
  </k0>
  <k1 tower_name="frost" price="120" slow="0.5 0.4 0.3" slow_time="2 3 4" slow_probability="1 0.9 0.8"
      slow_unit_id="1 1 1 1 1 1 0 0 0 1" defense="1.2" defense_time="5" defense_probability="0.5"/>
  <k2 tower_name="plain"/>
  <k3 tower_name="air" price="90"/>
  <k4 tower_name="fifth"/>
</towers>
</root>)";

// Gives each test the tree above as a file, an empty profile and a live game state. The tests
// build the tree themselves, so they can also change the state around it.
class TowersHierarchyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures the fixture, so the previous sink has to be back in place before the
        // fixture is destroyed. TearDown does that last, and lines logged during the other resets
        // still land in m_log.
        m_previousSink = Engine::setLogSink([this](std::string_view, std::string_view line) {
            m_log.emplace_back(line);
        });
        // Profile values are not tied to an object, so purchases of an earlier test would
        // otherwise still be there.
        Engine::cProfile::clearProperties();
        m_files.files["game/towers_hierarchy.xml"] = bytes(kTree);
        m_resources = std::make_unique<Engine::cResourceManager>();
        m_state = std::make_unique<cGameState>();
    }
    void TearDown() override
    {
        m_state.reset();
        m_resources.reset();
        // The callback is process-wide like the properties and is cleared along with them, so
        // neither carries over into the next test.
        Engine::cProfile::setDefaultsCallback(nullptr);
        Engine::cProfile::clearProperties();
        Engine::setLogSink(m_previousSink);
    }
    // The text arrives as a std::string, so the terminating zero of the literal is not part of the
    // file.
    static std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }
    // Matches any part of a line, so callers can leave out the variable rest of a message.
    bool logged(const std::string& text) const
    {
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Stores how many sublevels of a node are bought. The node is its preorder number within the
    // kind, and a tree already built does not notice until loadSublevels runs.
    void buy(int kind, int node, int sublevels)
    {
        m_state->setInt(formatProfileKey2(KEY_TOWER_MAX_SUBLEVEL, kind, node), sublevels);
    }

    // Declared first and therefore destroyed last, after the resource manager and the state.
    testsupport::cMemoryFileManager m_files;
    std::unique_ptr<Engine::cResourceManager> m_resources;
    std::unique_ptr<cGameState> m_state;
    std::vector<std::string> m_log;
    Engine::LogSink m_previousSink;
};

// The fifth kind and the third branch are dropped with a warning, and the rest of the tree still
// loads.
TEST_F(TowersHierarchyTest, ReadsFourKindsAndTwoBranchesEach)
{
    cTowersHierarchy tree(false);
    EXPECT_EQ(tree.getRootCount(), 4);
    EXPECT_EQ(tree.getRoot(3)->getTowerName(), "air");
    // Roots and children outside the range give null. They do not wrap around as level and enemy
    // indexes do.
    EXPECT_EQ(tree.getRoot(4), nullptr);
    EXPECT_EQ(tree.getRoot(-1), nullptr);

    const cNode* gun = tree.getRoot(0);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->getTowerName(), "gun");
    EXPECT_EQ(gun->getIconName(), "gun_icon");
    EXPECT_EQ(gun->getDepth(), 0);
    EXPECT_EQ(gun->getParent(), nullptr);
    ASSERT_NE(gun->getChild(0), nullptr);
    ASSERT_NE(gun->getChild(1), nullptr);
    EXPECT_EQ(gun->getChild(0)->getTowerName(), "gun_fast");
    EXPECT_EQ(gun->getChild(1)->getTowerName(), "gun_long");
    EXPECT_EQ(gun->getChild(2), nullptr);
    EXPECT_EQ(gun->getChild(-1), nullptr);
    EXPECT_EQ(gun->getChild(0)->getParent(), gun);
    EXPECT_EQ(gun->getChild(0)->getChild(0)->getDepth(), 2);
    // An icon name is not inherited: the branch sets none and gets an empty one, although its
    // parent has "gun_icon".
    EXPECT_EQ(gun->getChild(1)->getIconName(), "");
    EXPECT_TRUE(logged("(WW) Too many nodes in towers_hierarchy.xml"));
}

// Follows the prices and thresholds of kind 0 through three generations of nodes.
TEST_F(TowersHierarchyTest, LevelValuesPricesAndExperience)
{
    cTowersHierarchy tree(false);
    const cNode* gun = tree.getRoot(0);
    const cNode* fast = gun->getChild(0);
    const cNode* along = gun->getChild(1);

    EXPECT_EQ(gun->getPrice(1), 150);
    EXPECT_EQ(gun->getPrice(3), 100) << "levels wrap";
    EXPECT_EQ(gun->getShopPrice(2), 10);
    EXPECT_FLOAT_EQ(gun->getAttackSpeed(1), 2.0f);
    EXPECT_FLOAT_EQ(gun->getAttackRadius(2), 120.0f);
    EXPECT_FLOAT_EQ(gun->getHealth(0), 50.0f);

    // Totals 100 250 450, halved for selling, quartered for repairs.
    EXPECT_EQ(gun->getTotalPrice(2), 450);
    EXPECT_EQ(gun->getSellPrice(0), 50);
    EXPECT_EQ(gun->getSellPrice(1), 125);
    EXPECT_EQ(gun->getSellPrice(2), 225);
    // 250 times 0.25 is 62.5, and the fraction is dropped.
    EXPECT_EQ(gun->getRepairPrice(1), 62);
    // A branch's totals include everything its ancestors cost.
    EXPECT_EQ(fast->getTotalPrice(0), 750);
    // The root's three levels cost 450, the branch's first two 300 each, which makes 1050. The
    // grandchild continues from the branch's full 1350 and adds its own 10.
    EXPECT_EQ(fast->getTotalPrice(1), 1050);
    EXPECT_EQ(fast->getTotalPrice(2), 1350);
    EXPECT_EQ(fast->getChild(0)->getTotalPrice(0), 1360);
    EXPECT_EQ(along->getPrice(0), 400);
    // A single price fills level 0 only. The other levels stay at 0 and do not repeat it.
    EXPECT_EQ(along->getPrice(1), 0);

    // The base of a level is the threshold of the level before it, and 0 for the root's first
    // level. For a branch it is the parent's threshold at level 2, here 30.
    EXPECT_FLOAT_EQ(gun->getExperienceBase(0), 0.0f);
    EXPECT_FLOAT_EQ(gun->getExperienceBase(2), 20.0f);
    EXPECT_FLOAT_EQ(fast->getExperienceBase(0), 30.0f) << "continues from the parent's last threshold";
    EXPECT_FLOAT_EQ(fast->getExperienceBase(1), 40.0f);

    // The hero price is the root's first price times 1.5: 100 gives 150 and 90 gives 135. A kind
    // that does not exist costs 0.
    EXPECT_EQ(tree.getHeroTowerPrice(0), 150);
    EXPECT_EQ(tree.getHeroTowerPrice(3), 135);
    EXPECT_EQ(tree.getHeroTowerPrice(4), 0);
}

TEST_F(TowersHierarchyTest, HitCoefficientsAreInheritedKindByKind)
{
    cTowersHierarchy tree(false);
    const cNode* gun = tree.getRoot(0);
    const cNode* fast = gun->getChild(0);
    const float rootValues[10] = {1, 1, 1, 1, 0.5f, 1, 0, 0, 0, 1};
    // The branch lists only "2 2", which replaces the first two values. The other eight come from
    // the root, and the grandchild without a list takes over the mixed result.
    const float fastValues[10] = {2, 2, 1, 1, 0.5f, 1, 0, 0, 0, 1};
    for (int kind = 0; kind < 10; ++kind) {
        EXPECT_FLOAT_EQ(gun->getHitCoefficient(kind), rootValues[kind]) << kind;
        EXPECT_FLOAT_EQ(gun->getChild(1)->getHitCoefficient(kind), rootValues[kind]) << kind;
        EXPECT_FLOAT_EQ(fast->getHitCoefficient(kind), fastValues[kind]) << kind;
        EXPECT_FLOAT_EQ(fast->getChild(0)->getHitCoefficient(kind), fastValues[kind]) << kind;
        EXPECT_FLOAT_EQ(tree.getRoot(2)->getHitCoefficient(kind), 1.0f) << "a root without the list hits all";
    }
    // 14 wraps to kind 4.
    EXPECT_FLOAT_EQ(fast->getHitCoefficient(14), 0.5f);
}

TEST_F(TowersHierarchyTest, SlowAndDamageFactor)
{
    cTowersHierarchy tree(false);
    const cNode* frost = tree.getRoot(1);
    // Starting from -1 exposes an output the call leaves unset, because none of the expected
    // results is negative.
    float factor = -1, time = -1, probability = -1;

    frost->getSlow(0, 1, factor, time, probability);
    EXPECT_FLOAT_EQ(factor, 0.4f);
    EXPECT_FLOAT_EQ(time, 3.0f);
    EXPECT_FLOAT_EQ(probability, 0.9f);
    // slow_unit_id holds 0 for kind 6, so the result is neutral: factor 1, no time and probability
    // 0. A tower without slow attributes, tested at the end, reports probability 1 instead.
    frost->getSlow(6, 1, factor, time, probability);
    EXPECT_EQ(factor, 1.0f) << "aircraft are not slowed";
    EXPECT_EQ(time, 0.0f);
    EXPECT_EQ(probability, 0.0f);
    // Both indexes wrap: 19 becomes kind 9, which may be slowed, and level 4 becomes level 1.
    frost->getSlow(19, 4, factor, time, probability);
    EXPECT_FLOAT_EQ(factor, 0.4f) << "kind 9, level 1";

    // The damage factor does not consult slow_unit_id: kind 6 gets it although it cannot be
    // slowed. The attributes have one value each, so level 1 falls back to factor 1, time 0 and
    // probability 1.
    frost->getDamageFactor(6, 0, factor, time, probability);
    EXPECT_FLOAT_EQ(factor, 1.2f);
    EXPECT_FLOAT_EQ(time, 5.0f);
    EXPECT_FLOAT_EQ(probability, 0.5f);
    frost->getDamageFactor(0, 1, factor, time, probability);
    EXPECT_EQ(factor, 1.0f);
    EXPECT_EQ(time, 0.0f);
    EXPECT_EQ(probability, 1.0f);

    const cNode* plain = tree.getRoot(2);
    plain->getSlow(3, 0, factor, time, probability);
    EXPECT_EQ(factor, 1.0f);
    EXPECT_EQ(time, 0.0f);
    EXPECT_EQ(probability, 1.0f);
}

// With nothing stored, a root counts as having one sublevel and every other node as locked, which
// is -1.
TEST_F(TowersHierarchyTest, FreshPlayerHasOnlyTheRootsFirstLevel)
{
    cTowersHierarchy tree(false);
    tree.loadSublevels();
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(tree.getRoot(kind)->getPurchasedSublevels(), 1) << kind;
    const cNode* gun = tree.getRoot(0);
    EXPECT_EQ(gun->getChild(0)->getPurchasedSublevels(), -1);
    EXPECT_EQ(gun->getChild(0)->getChild(0)->getPurchasedSublevels(), -1);
    EXPECT_EQ(gun->getChild(1)->getPurchasedSublevels(), -1);
    // A step up from level n needs n + 2 purchased sublevels, because the count starts at 1. From
    // level 2 the question is whether a branch is open.
    EXPECT_FALSE(gun->hasNextLevel(0)) << "level 1 is not bought";
    EXPECT_FALSE(gun->hasNextLevel(2)) << "both branches are locked";
    EXPECT_FALSE(Engine::cProfile::hasValue<int32_t>(formatProfileKey2(KEY_TOWER_MAX_SUBLEVEL, 0, 1)))
        << "reading writes nothing into the profile";
}

TEST_F(TowersHierarchyTest, BoughtSublevelsFollowPreorder)
{
    cTowersHierarchy tree(false);
    // Preorder of kind 0: gun, gun_fast, gun_fast_x, gun_long.
    buy(0, 0, 3);
    buy(0, 1, 2);
    buy(0, 2, 1);
    // Stored numbers pass through unchanged except for a negative one on a root: 0 stays 0, while
    // -5 becomes 1.
    buy(1, 0, 0);
    buy(3, 0, -5);
    tree.loadSublevels();

    const cNode* gun = tree.getRoot(0);
    EXPECT_EQ(gun->getPurchasedSublevels(), 3);
    EXPECT_EQ(gun->getChild(0)->getPurchasedSublevels(), 2);
    EXPECT_EQ(gun->getChild(0)->getChild(0)->getPurchasedSublevels(), 1);
    EXPECT_EQ(gun->getChild(1)->getPurchasedSublevels(), -1);
    EXPECT_EQ(tree.getRoot(1)->getPurchasedSublevels(), 0) << "only a negative root value becomes 1";
    EXPECT_EQ(tree.getRoot(3)->getPurchasedSublevels(), 1);

    EXPECT_TRUE(gun->hasNextLevel(0));
    EXPECT_TRUE(gun->hasNextLevel(1));
    EXPECT_TRUE(gun->hasNextLevel(2)) << "branch 0 is open";
    const cNode* fast = gun->getChild(0);
    EXPECT_TRUE(fast->hasNextLevel(0));
    EXPECT_FALSE(fast->hasNextLevel(1)) << "its level 2 is not bought";
    // At the last level the node's own count no longer matters. It is enough that its child has
    // one sublevel.
    EXPECT_TRUE(fast->hasNextLevel(2));
    EXPECT_FALSE(fast->getChild(0)->hasNextLevel(0));
    EXPECT_FALSE(fast->getChild(0)->hasNextLevel(2)) << "no branches at all";

    // Buying more shows after the next reload only.
    buy(0, 3, 1);
    // The node keeps the value copied at the last load, so the purchase just stored is not visible
    // yet.
    EXPECT_EQ(gun->getChild(1)->getPurchasedSublevels(), -1);
    tree.loadSublevels();
    EXPECT_EQ(gun->getChild(1)->getPurchasedSublevels(), 1);
}

// The purchase is stored first and the state removed afterwards, so loading has to fall back to
// the defaults of a new player without touching a state object.
TEST_F(TowersHierarchyTest, WithoutAGameStateNothingIsBought)
{
    cTowersHierarchy tree(false);
    buy(0, 1, 3);
    m_state.reset();
    tree.loadSublevels();
    EXPECT_EQ(tree.getRoot(0)->getPurchasedSublevels(), 1);
    EXPECT_EQ(tree.getRoot(0)->getChild(0)->getPurchasedSublevels(), -1);
}

TEST_F(TowersHierarchyTest, MissingOrEmptyFilesLeaveNoRoots)
{
    cTowersHierarchy survival(true); // not in the file set
    EXPECT_EQ(survival.getRootCount(), 0);
    EXPECT_EQ(survival.getRoot(0), nullptr);
    EXPECT_EQ(survival.getHeroTowerPrice(0), 0);
    // Loading purchases into a tree without roots has to be harmless, since callers may do it
    // whatever the file contained.
    survival.loadSublevels();
    EXPECT_TRUE(logged("(EE) Tower upgrade tree: no \"towers\" element"));

    static const char noTowers[] = "<root><other/></root>";
    // The length excludes the literal's terminating zero, which is not part of the XML.
    Engine::cXML document(noTowers, sizeof noTowers - 1);
    EXPECT_EQ(cTowersHierarchy(&document).getRootCount(), 0);
    EXPECT_EQ(cTowersHierarchy(nullptr).getRootCount(), 0);
}

// Three prices of 2000000000 add up to 6000000000, beyond the int maximum of 2147483647. Sums and
// products have to stop at that maximum, and a branch adding to an already full total must not
// wrap to a negative price.
TEST_F(TowersHierarchyTest, AbsurdPricesAreHeldToRange)
{
    static const char text[] = R"(<root><towers sell_coefficient="3" hero_tower_price_coefficient="1e30">
        <a price="2000000000 2000000000 2000000000"><a price="2000000000"/></a></towers></root>)";
    Engine::cXML document(text, sizeof text - 1);
    cTowersHierarchy tree(&document);
    const cNode* root = tree.getRoot(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTotalPrice(2), INT_MAX);
    EXPECT_EQ(root->getSellPrice(0), INT_MAX);
    EXPECT_EQ(root->getChild(0)->getTotalPrice(0), INT_MAX);
    EXPECT_EQ(tree.getHeroTowerPrice(0), INT_MAX);
}

// A delete expression does not change the pointer it is given, so the null seen afterwards has to
// come from the tree's destructor.
TEST_F(TowersHierarchyTest, GlobalPointerIsClearedWithItsTree)
{
    g_towersHierarchy = new cTowersHierarchy(false);
    EXPECT_EQ(g_towersHierarchy->getRootCount(), 4);
    delete g_towersHierarchy;
    EXPECT_EQ(g_towersHierarchy, nullptr);
}

} // namespace
