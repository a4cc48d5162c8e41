// The towers manager on a small mission, headless: dragging towers onto tower
// places, upgrades paid in money or stars, repairs, sales, resurrections, the
// tower panel's buttons and prices, and the towers' share of the saved
// mission.
#include "game/gameFixture.h"
#include "game/towerTestHost.h"
#include "game/waveHost.h"

#include "game/hud/cPriceButton.h"
#include "game/hud/cTowerInfo.h"
#include "game/mission/savedGame.h"
#include "game/state/cGameState.h"
#include "game/state/cHeroTowerProperties.h"
#include "game/state/cSuppliesControl.h"
#include "game/state/profileKeys.h"
#include "game/towers/cFloatedTower.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/towers/cTowersManager.h"
#include "game/towers/iTowersManagerHost.h"
#include "game/units/iEnemyHost.h"
#include "game/world/cWorld.h"
#include "system/render/gfxRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gametest::GameFixture;

// Kind 0 branches at level 2 into two final types; kind 2 has no branches.
const char kTree[] = R"(<root><towers sell_coefficient="0.5" repair_coefficient="0.5">
    <a tower_name="gun" icon_name="tower_a" price="100 50 60" experience="10 20 30" attack_radius="100 110 120"
       health="200 300 400">
      <a tower_name="gatling" icon_name="tower_a_gatling" price="200 70 80" experience="40 50 60"
         attack_radius="130 130 130" health="500 500 500"/>
      <b tower_name="sniper" icon_name="tower_a_sharpshooter" price="300 90 95" experience="40 50 60"
         attack_radius="200 200 200" health="450 450 450"/>
    </a>
    <b tower_name="cannon" price="120 60 70" experience="10 20 30" attack_radius="100 100 100" health="200 200 200"/>
    <c tower_name="frost" price="80 40 40" experience="10 20 30" attack_radius="90 90 90" health="100 100 100"/>
  </towers></root>)";

// The panel and query tests use these sizes, such as the self_radius of 24. Only the cannon has a
// gun, so it is the tower to use where a test needs something that aims.
const char kTowers[] = R"(<root tower_max_test_radius="35" floating_tower_delta_ipad="0 0">
    <towers>
      <tower_a><gun self_radius="24"/><gatling self_radius="24"/><sniper self_radius="24"/></tower_a>
      <tower_b><cannon self_radius="24"><guns><g bullet_name="shell" rotation_speed="3600"/></guns></cannon></tower_b>
      <tower_c><frost self_radius="20"/></tower_c>
    </towers></root>)";

// border_delta is read as left, right, top, bottom. The two range colours are the values the
// dragging test compares with, and the button positions are offsets around the panel's origin.
const char kPanel[] = R"(<root border_delta="60 70 50 80">
    <range rect="0 0 100 100" diameter="100" color_good="FF00FF00" color_wrong="FFFF0000"/>
    <gui>
      <btnupgrade_l><button><out rect="0 0 40 40" position="-50 -60"/></button></btnupgrade_l>
      <btnupgrade_c><button><out rect="0 0 40 40" position="0 -60"/></button></btnupgrade_c>
      <btnupgrade_r><button><out rect="0 0 40 40" position="50 -60"/></button></btnupgrade_r>
      <btnrepair><button><out rect="0 0 40 40" position="-40 50"/></button></btnrepair>
      <btnsell><button><out rect="0 0 40 40" position="40 50"/></button></btnsell>
      <btnresp><button><out rect="0 0 40 40" position="0 50"/></button></btnresp>
    </gui></root>)";

// Tower places on cells of 64: columns 1, 3, 5, 7 of rows 1 and 3.
const Vector2 kPlaces[] = {{96, 96}, {224, 96}, {352, 96}, {480, 96}, {96, 224}, {224, 224}, {352, 224}, {480, 224}};
// Falls into column 9 of row 9, a cell the mask leaves at 0, so it is on the background but on no
// tower place.
const Vector2 kOffMap(600, 600);

// Stands in for the mission around the manager. It records each request and does not act on it, so
// a question to the player stays open until the test answers by calling the manager.
class cRecordingHost : public iTowersManagerHost {
public:
    towertest::TestHost towers;
    std::vector<int> achievements;
    std::vector<int> removed;
    std::vector<std::pair<int, bool>> starOffers;
    int sellQuestions = 0;
    int resurrectionsUsed = 0;
    int shopOpened = 0;
    std::vector<std::string> events;
    // The slot is kept by value and handed out by pointer, so the manager can empty it and the
    // test can look at it afterwards.
    cHeroTowerProperties activeSlot;
    bool slotActive = false;
    int slotReleases = 0;

    iTowerHost* getTowerHost() override { return &towers; }
    void askSellConfirmation() override { ++sellQuestions; }
    // Keeps the price together with the reason for the offer: true if the stars were short, false
    // if the money was.
    void askUpgradeForStars(int price, bool starsShort) override { starOffers.emplace_back(price, starsShort); }
    void useResurrection() override { ++resurrectionsUsed; }
    void openShop() override { ++shopOpened; }
    void notifyAchievement(int kind) override { achievements.push_back(kind); }
    // Joins the event and its value and drops the middle argument, so tests compare strings such
    // as "tap_up_by_stars_button:success".
    void reportEvent(const char* event, const char*, const char* value) override
    {
        events.push_back(std::string(event) + ":" + value);
    }
    // Null means that no slot is in use. Releasing clears only the flag and leaves the slot's
    // contents for the test to check.
    cHeroTowerProperties* getActiveHeroSlot() override { return slotActive ? &activeSlot : nullptr; }
    void releaseActiveHeroSlot() override
    {
        slotActive = false;
        ++slotReleases;
    }
    void onTowerRemoved(int index) override { removed.push_back(index); }
};

// Loads a one-wave mission with eight tower places and a tree of three kinds with all sublevels
// bought. Tests work through manager(), mostly by simulating a drag, and read the results from the
// state, the panel and the recording host.
class TowersManagerTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        writeData("game/game_configs.xml", "<game_configs><worlds><world world_number='0'/></worlds></game_configs>");
        writeData("game/worlds.xml", "<w><cell rect='0 0 66 66' cell_size='64'/><worlds>"
                                     "<world world_number='0' path='game/w0.xml'/></worlds></w>");
        writeData("game/w0.xml",
                  "<root><mission lives='5' money_start='1000'><background mask='game/w0.mask'>"
                  "<background texture='map.png' rect='0 0 1024 768'/><pathes><path id='0'><p point='0 400'/>"
                  "<p point='500 400'/><p point='1024 400'/></path></pathes></background><waves><wave><enemies>"
                  "<g enemy_id='soldier' count='1'/></enemies></wave></waves></mission></root>");
        // One byte per cell in rows of 16, where 1 allows a tower. Row 1, column 1 is byte 17 and
        // covers 64 to 128 on both axes, so its centre is (96, 96), the first entry of kPlaces.
        std::string mask(16 * 12, '\0');
        for (int row : {1, 3})
            for (int column : {1, 3, 5, 7})
                mask[size_t(16 * row + column)] = 1;
        writeData("game/w0.mask", mask);
        writeData("game/towers.xml", kTowers);
        writeData("game/towerinfo.xml", kPanel);
        writeData("common/suppliescontrol.xml", "<root/>");
        // The data files are all written by now, so nothing loaded from here on can find one
        // missing.
        startEngine();
        m_state = std::make_unique<cGameState>();
        cWorld::loadWorldTable();
        m_world = std::make_unique<cWorld>();
        m_world->setHost(&m_waves);
        ASSERT_TRUE(m_world->selectWorld(0, false));
        // The result is kept so that the logged errors can be reported first. An immediate ASSERT
        // would leave SetUp and say only that loading failed.
        const bool loaded = m_world->loadMission(0);
        for (const std::string& line : m_log)
            if (!loaded && line.rfind("(EE)", 0) == 0)
                ADD_FAILURE() << line;
        ASSERT_TRUE(loaded);
        m_treeDocument = towertest::parse(kTree);
        m_tree = std::make_unique<cTowersHierarchy>(m_treeDocument.get());
        // Without purchases the tree would refuse upgrades. Tests that need a locked branch set
        // its count to -1 themselves.
        for (int kind = 0; kind < 3; ++kind)
            purchase(m_tree->getRoot(kind), 3);
        // The global only borrows the tree, which stays owned by m_tree. TearDown clears it before
        // the tree is deleted.
        g_towersHierarchy = m_tree.get();
    }
    void TearDown() override
    {
        // The manager goes first: it works on the world and the tree, and its destructor writes
        // the count of frost towers into the game state, which therefore has to outlive it.
        m_manager.reset();
        g_towersHierarchy = nullptr;
        m_tree.reset();
        m_world.reset();
        m_state.reset();
        GameFixture::TearDown();
    }
    // Marks a node and everything below it as bought, stopping at missing children.
    static void purchase(cNode* node, int sublevels)
    {
        if (!node)
            return;
        node->setPurchasedSublevels(sublevels);
        purchase(node->getChild(0), sublevels);
        purchase(node->getChild(1), sublevels);
    }
    // Creates the manager on first use, so a test can prepare the game state before the manager
    // reads it. After a reset the next call makes a new one.
    cTowersManager& manager()
    {
        if (!m_manager)
            m_manager = std::make_unique<cTowersManager>(m_world.get(), nullptr, &m_host);
        return *m_manager;
    }
    // Drags a tower of the kind from the bar and lets it go at the point.
    void drop(int kind, const Vector2& at)
    {
        // One frame with the finger down, then one with it lifted, which triggers the build. The
        // point is 5 pixels off the given position, so a tower found exactly there was snapped to
        // its place.
        manager().startDrag(kind, cFloatedTower::DRAG_TOWER);
        manager().build(true, at + Vector2(3, -4), 1.0f / 60.0f);
        manager().build(false, at + Vector2(3, -4), 1.0f / 60.0f);
    }
    // Compares positions exactly, which works because built towers stand on the centre of their
    // cell. Dead towers are not searched.
    cTowerBase* builtAt(const Vector2& at)
    {
        for (const auto& tower : manager().getBuiltTowers())
            if (tower->getPosition() == at)
                return tower.get();
        return nullptr;
    }
    // The tower returned is whichever stands at the point. On a place already taken that is the
    // old tower, so a non-null result proves a build only if the place was free.
    cTowerBase* buildAt(int kind, const Vector2& at)
    {
        drop(kind, at);
        return builtAt(at);
    }
    // Destroys the tower through enemy fire and one update.
    void destroy(cTowerBase* tower)
    {
        // A million points exceed the highest health in the tree, 500. The hit alone does not move
        // the tower; the update transfers it to the dead ones, and the pointer stays valid there.
        tower->hit(1e6f, tower->getPosition());
        manager().update(1.0f / 60.0f);
    }

    gametest::cScriptHost m_waves;
    // Declared before the manager, which holds a pointer to it, so the host is destroyed later.
    cRecordingHost m_host;
    std::unique_ptr<cGameState> m_state;
    std::unique_ptr<cWorld> m_world;
    std::unique_ptr<Engine::cXML> m_treeDocument;
    std::unique_ptr<cTowersHierarchy> m_tree;
    std::unique_ptr<cTowersManager> m_manager;
};

TEST_F(TowersManagerTest, ReleasingABarTowerBuildsItOnlyOnAFreePlaceThatTheMoneyCovers)
{
    // The price is 100, so 100 and 99 test both sides of the limit. Each refusal has a single
    // cause, with the other conditions met.
    struct Case {
        const char* name;
        int money;
        Vector2 at;
        bool placeTaken;
        bool built;
    };
    const Case cases[] = {
        {"free place, money to spare", 1000, kPlaces[0], false, true},
        {"free place, money exactly the price", 100, kPlaces[1], false, true},
        {"money one short", 99, kPlaces[0], false, false},
        {"place already taken", 1000, kPlaces[2], true, false},
        {"off the tower places", 1000, kOffMap, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing removes the towers of the previous case and also resets the number built, which
        // is expected to be 1 after each successful drop.
        manager().clear();
        // Enough to pay for the tower that occupies the place. The case's own amount is set after
        // that, so this purchase does not disturb it.
        m_state->setMoney(1000);
        if (c.placeTaken) {
            ASSERT_NE(buildAt(0, c.at), nullptr);
        }
        m_state->setMoney(c.money);
        m_state->m_moneySpent = 0;
        const size_t before = manager().getBuiltTowers().size();
        // The occupying tower also played the build sound, so the record is emptied to count this
        // drop alone.
        m_host.towers.sounds.clear();
        drop(0, c.at);
        EXPECT_FALSE(manager().isDragging());
        EXPECT_EQ(manager().getBuiltTowers().size(), before + (c.built ? 1 : 0));
        EXPECT_EQ(m_state->getMoney(), c.built ? c.money - 100 : c.money);
        EXPECT_EQ(m_state->m_moneySpent, c.built ? 100 : 0);
        EXPECT_EQ(m_host.towers.count("build_tower"), c.built ? 1 : 0);
        if (c.built) {
            ASSERT_NE(builtAt(c.at), nullptr) << "snapped onto the centre of the place";
            EXPECT_EQ(manager().getTowersBuilt(), 1);
        }
    }
}

TEST_F(TowersManagerTest, TheDraggedTowersRangeTurnsWrongWhereItMayNotStand)
{
    ASSERT_NE(buildAt(0, kPlaces[0]), nullptr);
    // A single drag runs through all the cases. Frames with the finger down only move the tower,
    // so nothing is built between them.
    manager().startDrag(1, cFloatedTower::DRAG_TOWER);
    struct Case {
        const char* name;
        Vector2 at;
        uint32_t color;
    };
    // The points are off centre on purpose: (204, 106) still lies in column 3 of row 1, so the
    // cell under the finger decides and not the exact centre.
    const Case cases[] = {
        {"over a taken place", kPlaces[0] + Vector2(5, 5), 0xFFFF0000u},
        {"over a free place", kPlaces[1] + Vector2(-20, 10), 0xFF00FF00u},
        {"off the places", kOffMap, 0xFFFF0000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager().build(true, c.at, 1.0f / 60.0f);
        manager().drawDragged();
        EXPECT_EQ(manager().getPanel()->getRangeColor(), c.color);
    }
    // Cancelling also takes the dragged tower off the panel, which would otherwise keep showing a
    // tower that no longer exists. The number of built towers stays at one.
    manager().cancelDrag();
    EXPECT_EQ(manager().getPanel()->getTower(), nullptr);
    EXPECT_EQ(manager().getBuiltTowers().size(), 1u);
    // Drawing needs the renderer, which is a single shared instance, so it is removed here and
    // does not carry over to other tests.
    gfxRenderer::destroyInstance();
}

TEST_F(TowersManagerTest, HeroTowersArePaidAtTheHeroPriceOrComeFreeFromTheirSlot)
{
    struct Case {
        const char* name;
        int dragKind;
        int money;
        bool built;
        int moneyAfter;
    };
    // The tree gives no hero price coefficient, and the hero price then equals the normal 100:
    // having 100 leaves 0, and 99 is refused. A tower from a slot is built with no money at all.
    const Case cases[] = {
        {"from the bar, money enough", cFloatedTower::DRAG_HERO, 100, true, 0},
        {"from the bar, one short", cFloatedTower::DRAG_HERO, 99, false, 99},
        {"from a slot, no money needed", cFloatedTower::DRAG_HERO_SLOT, 0, true, 0},
        {"an unknown kind", 7, 1000, false, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager().clear();
        m_host.towers.sounds.clear();
        m_host.slotActive = true;
        // The 15 is the experience, which has to turn up in the tower built below.
        m_host.activeSlot = cHeroTowerProperties(0, 15, 0, 1);
        m_host.slotReleases = 0;
        m_state->setMoney(c.money);
        manager().startDrag(0, c.dragKind);
        // A drag can end in its very first frame. No frame with the finger down is needed, and no
        // time has to pass.
        manager().build(false, kPlaces[0], 0.0f);
        cTowerBase* tower = builtAt(kPlaces[0]);
        EXPECT_EQ(tower != nullptr, c.built);
        EXPECT_EQ(m_state->getMoney(), c.moneyAfter);
        // The unknown kind is refused with an error. The slot checks below describe hero drags, so
        // they are skipped for it.
        if (c.dragKind == 7) {
            EXPECT_TRUE(logged("(EE) Invalid floating tower type!"));
            continue;
        }
        EXPECT_EQ(m_host.slotReleases, 1) << "the slot is let go, built or not";
        EXPECT_EQ(m_host.activeSlot.isEmpty(), c.built) << "a built hero tower empties its slot";
        if (tower) {
            EXPECT_EQ(tower->getHeroProperties().m_experience, 15u);
            // The build sound belongs to a hero bought from the bar. One taken from a slot is
            // placed without it.
            EXPECT_EQ(m_host.towers.count("build_tower"), c.dragKind == cFloatedTower::DRAG_HERO ? 1 : 0);
        }
    }
}

// A dead tower does not block its place. Building there deletes it, so the dead list and the panel
// must both drop their pointers to it.
TEST_F(TowersManagerTest, ANewTowerReplacesTheDeadOneOnItsPlace)
{
    cTowerBase* first = buildAt(0, kPlaces[0]);
    ASSERT_NE(first, nullptr);
    manager().getPanel()->select(first);
    destroy(first);
    ASSERT_EQ(manager().getDeadTowers().size(), 1u);
    // The host hears of the removal when the tower dies, with the index it had among the built
    // towers.
    EXPECT_EQ(m_host.removed, std::vector<int>{0});
    EXPECT_EQ(manager().getPanel()->getTower(), first) << "the panel now offers the resurrection";

    ASSERT_NE(buildAt(1, kPlaces[0]), nullptr);
    EXPECT_TRUE(manager().getDeadTowers().empty());
    EXPECT_EQ(manager().getPanel()->getTower(), nullptr) << "the panel forgot the deleted tower";
    // Neither the new tower, which has full health, nor the deleted one may be listed as damaged.
    std::vector<Vector2> damaged;
    manager().getDamagedTowerPositions(damaged);
    EXPECT_TRUE(damaged.empty());
}

TEST_F(TowersManagerTest, UpgradesArePaidInMoneyOrInStarsAndAFailedOneIsOfferedForStars)
{
    cTowerBase* tower = buildAt(0, kPlaces[0]);
    ASSERT_NE(tower, nullptr);
    // Experience is filled first so that money is the only obstacle. Without it the upgrade would
    // be priced in stars from the start.
    tower->fillExperience();
    // One short of 50, the node's price for level 1.
    m_state->setMoney(49);
    m_state->setStars(0);
    manager().upgrade(tower, true);
    EXPECT_EQ(tower->getLevel(), 0);
    EXPECT_EQ(m_state->getMoney(), 49);
    ASSERT_EQ(m_host.starOffers.size(), 1u);
    EXPECT_FALSE(m_host.starOffers[0].second) << "the money was short";
    EXPECT_EQ(manager().getPendingTower(), tower);
    // The price is taken from the offer, so the test does not depend on how money is converted
    // into stars.
    const int starsPrice = m_host.starOffers[0].first;
    EXPECT_GE(starsPrice, 1);

    // Accepting without the stars changes nothing; with them the upgrade runs.
    manager().upgradeSelectedForStars();
    // A failed attempt keeps the pending tower, and the same offer can be accepted again as soon
    // as there are enough stars.
    EXPECT_EQ(tower->getLevel(), 0);
    m_state->setStars(starsPrice + 3);
    manager().upgradeSelectedForStars();
    EXPECT_EQ(tower->getLevel(), 1);
    EXPECT_EQ(m_state->getStars(), 3);
    // An upgrade paid in stars must not take money as well.
    EXPECT_EQ(m_state->getMoney(), 49);
    EXPECT_EQ(m_host.events.back(), "tap_up_by_stars_button:success");

    // With the money: level 1 to 2 costs the node's level 2 price.
    tower->fillExperience();
    m_state->setMoney(100);
    manager().upgrade(tower, true);
    EXPECT_EQ(tower->getLevel(), 2);
    // 100 minus the 60 of level 2.
    EXPECT_EQ(m_state->getMoney(), 40);
    // One sound for the upgrade paid in stars and one for the one paid in money. The attempts that
    // failed are silent.
    EXPECT_EQ(m_host.towers.count("upgrade_tower"), 2);
}

// Missing experience is bought separately from the upgrade. The stars fill the experience and the
// level stays, so the player still has to pay money for the level itself.
TEST_F(TowersManagerTest, AnUpgradeWithoutTheExperienceIsPaidInStarsAndOnlyFillsIt)
{
    cTowerBase* tower = buildAt(0, kPlaces[0]);
    ASSERT_NE(tower, nullptr);
    m_state->setMoney(1000);
    m_state->setStars(0);
    // The tower is new and its experience is not filled, so the 1000 in money does not help and
    // stays untouched.
    manager().upgrade(tower, true);
    ASSERT_EQ(m_host.starOffers.size(), 1u);
    EXPECT_TRUE(m_host.starOffers[0].second) << "priced in stars, and the stars were short";
    EXPECT_EQ(m_state->getMoney(), 1000);

    m_state->setStars(100);
    manager().upgradeSelectedForStars();
    EXPECT_EQ(m_state->getStars(), 100 - m_host.starOffers[0].first);
    EXPECT_EQ(tower->getLevel(), 0);
    EXPECT_TRUE(tower->canUpgrade());
}

TEST_F(TowersManagerTest, ABranchUpgradeMakesATowerOfTheChildTypeAndRecordsTheBranch)
{
    cTowerBase* tower = buildAt(0, kPlaces[1]);
    ASSERT_NE(tower, nullptr);
    // Branches open at level 2, the last of a node. The false passed to upgrade then selects the
    // second child, the sniper.
    tower->setLevel(2);
    tower->fillExperience();
    m_state->setMoney(1000);
    manager().upgrade(tower, false);
    ASSERT_EQ(manager().getBuiltTowers().size(), 1u);
    // Fetched again from the list because the branch created a new tower. The old pointer must not
    // be used after the upgrade.
    cTowerBase* sniper = manager().getBuiltTowers()[0].get();
    EXPECT_EQ(sniper->getNode(), m_tree->getRoot(0)->getChild(1));
    EXPECT_EQ(sniper->getLevel(), 0);
    EXPECT_EQ(sniper->getPosition(), kPlaces[1]);
    // The first digit of the hero path stores the index of the branch taken, here 1.
    EXPECT_EQ(sniper->getHeroProperties().getDigit(0), 1);
    EXPECT_EQ(m_state->getMoney(), 1000 - 300);

    // Two levels further the type has no children: a final tower.
    for (int i = 0; i < 2; ++i) {
        sniper->fillExperience();
        manager().upgrade(sniper, true);
    }
    EXPECT_EQ(sniper->getLevel(), 2);
    // A tower is final once it reaches level 2 on a node without children. The same level on the
    // gun would not count, since it still branches.
    EXPECT_EQ(manager().getFinalTowers(), 1);
    manager().getPanel()->select(sniper);
    manager().sell();
    EXPECT_EQ(manager().getFinalTowers(), 0) << "selling a final tower lowers the count";
}

TEST_F(TowersManagerTest, TheSeventhFinalTowerStandingNotifiesItsAchievement)
{
    m_state->setMoney(100000);
    // Kind 2 has no branches, so two upgrades make it final, at a cost of 80 + 40 + 40 = 160. The
    // tower object stays the same, as no branch is taken.
    auto makeFinal = [&](const Vector2& at) {
        cTowerBase* tower = buildAt(2, at);
        for (int i = 0; i < 2 && tower; ++i) {
            tower->fillExperience();
            manager().upgrade(tower, true);
        }
        return tower;
    };
    for (int i = 0; i < 6; ++i)
        ASSERT_NE(makeFinal(kPlaces[i]), nullptr);
    EXPECT_EQ(manager().getFinalTowers(), 6);
    // Selling one lowers the count, so the next final tower makes six again.
    manager().getPanel()->select(builtAt(kPlaces[0]));
    manager().sell();
    // Six is reached a second time here. The count covers towers standing and not towers ever
    // finished, so nothing is notified yet.
    makeFinal(kPlaces[0]);
    EXPECT_TRUE(m_host.achievements.empty());
    makeFinal(kPlaces[6]);
    EXPECT_EQ(manager().getFinalTowers(), 7);
    EXPECT_EQ(m_host.achievements, std::vector<int>{cTowersManager::kFinalAchievement});
    // Moving from seven to eight must not notify again.
    makeFinal(kPlaces[7]);
    EXPECT_EQ(m_host.achievements.size(), 1u) << "only the step from six to seven";
}

TEST_F(TowersManagerTest, TheFiftiethFrostTowerOfThePlayersHistoryNotifiesOnce)
{
    // Has to be stored before the first call of manager(), which creates the manager and lets it
    // read the count. The three builds then give 49, 50 and 51, and the second one notifies.
    m_state->setInt(getProfileKey(KEY_TOWERS_C_BUILT), 48);
    m_state->setMoney(100000);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(buildAt(2, kPlaces[0]), nullptr);
        manager().getPanel()->select(builtAt(kPlaces[0]));
        // Selling frees the place for the next round but does not lower the count, which covers
        // the player's whole history.
        manager().sell();
    }
    EXPECT_EQ(manager().getFrostTowersBuilt(), 51);
    EXPECT_EQ(m_host.achievements, std::vector<int>{cTowersManager::kFrostAchievement});
    ASSERT_NE(buildAt(0, kPlaces[0]), nullptr);
    EXPECT_EQ(manager().getFrostTowersBuilt(), 51) << "other kinds do not count";
    // Destroying the manager is what writes the count back into the state.
    m_manager.reset();
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_TOWERS_C_BUILT), 0), 51) << "kept when the mission ends";
}

TEST_F(TowersManagerTest, SellingRefundsTheSellPriceAndRepairTakesWhatTheMoneyCovers)
{
    cTowerBase* tower = buildAt(0, kPlaces[0]);
    ASSERT_NE(buildAt(1, kPlaces[1]), nullptr);
    ASSERT_NE(tower, nullptr);
    // Half the health of level 0 gone: repairs cost half of the level's
    // total price times the repair coefficient.
    tower->hit(100.0f, tower->getPosition());
    // The total is 100 and the coefficient 0.5, so a full repair costs 50, and half the health
    // missing costs 25.
    EXPECT_EQ(tower->getRepairCost(), 25);

    struct Case {
        int money;
        int paid;
        int healthPercent;
    };
    // The rows build on each other. 10 of the 25 needed restore 10/25 of the missing 50 percent,
    // which gives 70. The remaining 30 percent then cost 15, and the rest of the 1000 is kept.
    const Case cases[] = {{10, 10, 70}, {1000, 15, 100}};
    for (const Case& c : cases) {
        m_state->setMoney(c.money);
        manager().repair(tower);
        EXPECT_EQ(m_state->getMoney(), c.money - c.paid);
        EXPECT_EQ(tower->getHealthPercent(), c.healthPercent);
    }
    // A partial repair plays the sound too.
    EXPECT_EQ(m_host.towers.count("repair_tower"), 2);

    m_state->setMoney(0);
    manager().getPanel()->select(tower);
    manager().sell();
    EXPECT_EQ(m_state->getMoney(), 50) << "half the level 0 price at full health";
    ASSERT_EQ(manager().getBuiltTowers().size(), 1u);
    // The index is the one the tower had before it was removed. The cannon, built second, is the
    // tower that remains.
    EXPECT_EQ(m_host.removed, std::vector<int>{0});
    EXPECT_EQ(manager().getPanel()->getTower(), nullptr);

    // The sale cleared the selection, so a second one has nothing to act on and pays nothing.
    manager().sell(); // nothing selected
    EXPECT_EQ(m_state->getMoney(), 50);
}

TEST_F(TowersManagerTest, ResurrectionUsesASupplyOrSendsThePlayerToTheShop)
{
    cTowerBase* tower = buildAt(0, kPlaces[0]);
    ASSERT_NE(tower, nullptr);
    destroy(tower);
    ASSERT_EQ(manager().getDeadTowers().size(), 1u);
    cSuppliesControl supplies;
    manager().getPanel()->select(tower);
    EXPECT_TRUE(manager().getPanel()->getButton(cTowerInfo::ID_RESURRECT)->isVisible());
    // A dead tower swaps the panel's buttons: it can be resurrected but not sold.
    EXPECT_FALSE(manager().getPanel()->getButton(cTowerInfo::ID_SELL)->isVisible());

    // None left: the shop opens on its supplies page.
    m_state->setInt(getProfileKey(KEY_RESURRECTIONS), 0);
    manager().panelAction(cTowerInfo::ID_RESURRECT);
    EXPECT_EQ(m_host.shopOpened, 1);
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_SHOP_LAST_OPENED_PAGE), 0), 4);
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_SHOP_OPENED_BONUS), 0), 1);
    // Sending the player to the shop leaves the tower dead, so the action can be repeated after a
    // purchase.
    EXPECT_EQ(manager().getDeadTowers().size(), 1u);

    // With supplies in stock the same action asks the host to use one and does not open the shop
    // again.
    m_state->setInt(getProfileKey(KEY_RESURRECTIONS), 2);
    manager().panelAction(cTowerInfo::ID_RESURRECT);
    EXPECT_EQ(m_host.resurrectionsUsed, 1);
    EXPECT_TRUE(manager().getDeadTowers().empty());
    ASSERT_EQ(manager().getBuiltTowers().size(), 1u);
    // Resurrection moves the same object back to the built towers, so the old pointer stays valid
    // and the panel keeps its selection.
    EXPECT_EQ(tower->getHealthPercent(), 100);
    EXPECT_EQ(manager().getPanel()->getTower(), tower);
    EXPECT_TRUE(manager().getPanel()->getButton(cTowerInfo::ID_SELL)->isVisible());
}

TEST_F(TowersManagerTest, ResurrectAllBringsEveryDeadTowerBackAtFullHealth)
{
    cTowerBase* first = buildAt(0, kPlaces[0]);
    cTowerBase* second = buildAt(2, kPlaces[1]);
    ASSERT_TRUE(first && second);
    // The second call runs an update while the first tower is already dead, which must leave that
    // one in the list.
    destroy(first);
    destroy(second);
    ASSERT_EQ(manager().getDeadTowers().size(), 2u);
    EXPECT_EQ(manager().findTowerNear(kPlaces[0], 10.0f), nullptr) << "dead towers are no targets";
    manager().resurrectAll();
    EXPECT_TRUE(manager().getDeadTowers().empty());
    ASSERT_EQ(manager().getBuiltTowers().size(), 2u);
    EXPECT_EQ(first->getHealthPercent(), 100);
    EXPECT_TRUE(manager().isResurrectionArmed());
    // The point is 30 away, beyond the bare reach of 10, so the tower's own size has to count.
    // With a radius of 24 its edge is only 6 away.
    EXPECT_EQ(manager().findTowerNear(kPlaces[0] + Vector2(30, 0), 10.0f), first);
}

TEST_F(TowersManagerTest, QueriesOverTheBuiltTowers)
{
    // With no towers built even a huge reach finds nothing.
    EXPECT_EQ(manager().findTowerNear(kPlaces[0], 1000.0f), nullptr);
    cTowerBase* a = buildAt(0, kPlaces[0]);
    cTowerBase* b = buildAt(0, kPlaces[1]);
    ASSERT_TRUE(a && b);
    // Within reach of both: the nearer one wins whatever the order.
    EXPECT_EQ(manager().findTowerNear(Vector2(180, 96), 200.0f), b);
    // From (140, 96) the distances are 44 to a and 84 to b, and from (180, 96) the other way
    // round. Taking the first tower in reach would get one of the two wrong.
    EXPECT_EQ(manager().findTowerNear(Vector2(140, 96), 200.0f), a);
    EXPECT_EQ(manager().findTowerNear(Vector2(96, 400), 100.0f), nullptr);

    EXPECT_FALSE(manager().isPlaceFree(kPlaces[0] + Vector2(10, 10), nullptr));
    // The second argument names a tower to overlook, so that a tower does not count as blocking
    // its own place.
    EXPECT_TRUE(manager().isPlaceFree(kPlaces[0] + Vector2(10, 10), a));
    EXPECT_TRUE(manager().isPlaceFree(kPlaces[2], nullptr));

    sTowerTarget target;
    ASSERT_TRUE(manager().describeTower(b, target));
    EXPECT_EQ(target.position, kPlaces[1]);
    EXPECT_FLOAT_EQ(target.radius, 24.0f);
    EXPECT_EQ(target.healthPercent, 100);

    // The first position is slightly off the centre and still hits its tower. The second has no
    // tower and is passed over.
    manager().removeTowersAt({kPlaces[1] + Vector2(4, -4), Vector2(0, 0)});
    // The pointer refers to a deleted object here, so describeTower may only look for it in its
    // list and must not read through it.
    EXPECT_FALSE(manager().describeTower(b, target)) << "a deleted tower is no target";
    ASSERT_EQ(manager().getBuiltTowers().size(), 1u);
    EXPECT_EQ(manager().getBuiltTowers()[0].get(), a);
}

TEST_F(TowersManagerTest, ARemovedUnitLeavesNoGunAimingAtIt)
{
    cTowerBase* cannon = buildAt(1, kPlaces[0]);
    ASSERT_NE(cannon, nullptr);
    ASSERT_EQ(cannon->getGuns().size(), 1u);
    // Only 40 away, well inside the cannon's attack radius of 100, so the next update picks it as
    // the target.
    towertest::FakeEnemy* enemy = m_host.towers.addEnemy(kPlaces[0] + Vector2(40, 0));
    manager().update(1.0f / 60.0f);
    const cEnemyBase* target = towertest::TestHost::as(enemy);
    ASSERT_EQ(cannon->getGuns()[0]->getTarget(), target);
    // Units are deleted after their removal is announced, so a gun that kept its target would aim
    // through a dangling pointer.
    manager().onEnemyRemoved(target);
    EXPECT_EQ(cannon->getGuns()[0]->getTarget(), nullptr);
}

// The sample covers what has to be restored: a branched tower above its first level, a damaged one
// and a dead one.
TEST_F(TowersManagerTest, TheSavedMissionBringsBackKindsBranchesLevelsAndTheDead)
{
    m_state->setMoney(100000);
    cTowerBase* sniper = buildAt(0, kPlaces[0]);
    sniper->setLevel(2);
    sniper->fillExperience();
    manager().upgrade(sniper, false);
    // The branch upgrade replaced the tower, so the pointer is looked up again before it is used.
    sniper = builtAt(kPlaces[0]);
    sniper->fillExperience();
    manager().upgrade(sniper, true);
    cTowerBase* cannon = buildAt(1, kPlaces[1]);
    cTowerBase* frost = buildAt(2, kPlaces[2]);
    destroy(frost);
    // 50 of 200 points, which leaves 75 percent. The restored cannon must show the same.
    cannon->hit(50.0f, cannon->getPosition());

    towertest::BlockFile file;
    ASSERT_TRUE(manager().save(&file));
    cTowersManager restored(m_world.get(), nullptr, &m_host);
    // Saving left the position at the end, so the file is rewound for reading.
    file.position = 0;
    ASSERT_TRUE(restored.load(&file));
    ASSERT_EQ(restored.getBuiltTowers().size(), 2u);
    ASSERT_EQ(restored.getDeadTowers().size(), 1u);
    const cTowerBase& a = *restored.getBuiltTowers()[0];
    // Both managers use the same tree, so the restored tower must point to the very same node.
    EXPECT_EQ(a.getNode(), m_tree->getRoot(0)->getChild(1));
    EXPECT_EQ(a.getLevel(), 1);
    EXPECT_EQ(a.getPosition(), kPlaces[0]);
    const cTowerBase& b = *restored.getBuiltTowers()[1];
    EXPECT_EQ(b.getKind(), 1);
    EXPECT_EQ(b.getHealthPercent(), cannon->getHealthPercent());
    EXPECT_EQ(restored.getDeadTowers()[0]->getKind(), 2);

    // A damaged stream leaves the manager as it was.
    for (size_t cut : {size_t(2), file.bytes.size() / 2, file.bytes.size() - 1}) {
        towertest::BlockFile damaged;
        damaged.bytes.assign(file.bytes.begin(), file.bytes.begin() + long(cut));
        EXPECT_FALSE(restored.load(&damaged)) << cut;
        EXPECT_EQ(restored.getBuiltTowers().size(), 2u);
    }
    towertest::BlockFile absurd;
    // Over a billion entries with no data behind them. The count has to be refused before it is
    // trusted for an allocation or a loop.
    const int32_t count = 1 << 30;
    absurd.write(&count, sizeof count);
    absurd.position = 0;
    EXPECT_FALSE(restored.load(&absurd));
}

// Enemy fire far beyond a tower's health, as a bomber's does, leaves a dead
// tower the saved battle keeps (a negative health is refused as damage).
TEST_F(TowersManagerTest, ATowerDestroyedByOverkillStillGoesIntoTheSavedBattle)
{
    m_state->setMoney(1000);
    cTowerBase* frost = buildAt(2, kPlaces[2]);
    ASSERT_NE(frost, nullptr);
    // Leaves 100 points of health far behind. The value has to stop at 0, which the last check
    // expects exactly.
    frost->hit(1e6f, frost->getPosition());
    manager().update(1.0f / 60.0f);
    ASSERT_EQ(manager().getDeadTowers().size(), 1u);
    sSavedMissionLimits limits;
    // One for each tower place of the test map, so the limit is not what decides the result.
    limits.maxTowers = 8;
    sSavedMission save;
    ASSERT_TRUE(captureSavedTowers(manager(), limits, save));
    ASSERT_EQ(save.destroyedTowers.size(), 1u);
    EXPECT_EQ(save.destroyedTowers[0].health, 0.0f);
}

TEST_F(TowersManagerTest, ThePanelShowsTheUpgradesTheTreeAllowsAtTheirPrices)
{
    m_state->setMoney(1000);
    cTowerBase* tower = buildAt(0, kPlaces[0]);
    ASSERT_NE(tower, nullptr);
    cTowerInfo& panel = *manager().getPanel();
    // Collects the visible buttons in rising order of their ids, which the expected lists follow.
    // An id without a button is skipped.
    auto visibleIds = [&panel] {
        std::vector<int> ids;
        for (int id = 1; id <= 9; ++id)
            if (cPriceButton* button = panel.getButton(id); button && button->isVisible())
                ids.push_back(id);
        return ids;
    };

    // Not enough experience: no upgrade button at all.
    panel.select(tower);
    panel.arrange();
    EXPECT_EQ(visibleIds(), (std::vector<int>{7, 8}));
    tower->fillExperience();
    panel.arrange();
    EXPECT_EQ(visibleIds(), (std::vector<int>{3, 7, 8}));
    // The upgrade offered is from level 0 to 1, at the node's second price.
    EXPECT_EQ(panel.getButton(3)->getPrice(), 50);
    EXPECT_EQ(panel.getButton(8)->getPrice(), tower->getSellPrice());

    struct Case {
        const char* name;
        int firstSublevels, secondSublevels, heroDigit;
        std::vector<int> ids;
        int price3, price1, price5, price4;
    };
    // A price of 0 means that it is not checked. With both children open two buttons appear, 200
    // for the first and 300 for the second. With one open a single button takes their place, and a
    // fixed hero path brings back button 3 at the price of that child.
    const Case cases[] = {
        {"both children bought", 3, 3, -1, {1, 5, 7, 8}, 0, 200, 300, 0},
        {"only the second", -1, 3, -1, {4, 7, 8}, 0, 0, 0, 300},
        {"only the first", 3, -1, -1, {2, 7, 8}, 0, 0, 0, 0},
        {"the hero path fixes the second", 3, 3, 1, {3, 7, 8}, 300, 0, 0, 0},
    };
    // The last level of the gun, where the panel has to offer branches and no longer a plain
    // upgrade.
    tower->setLevel(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // -1 locks a child. The tree belongs to the fixture and is rebuilt for each test, so the
        // change does not have to be undone.
        m_tree->getRoot(0)->getChild(0)->setPurchasedSublevels(c.firstSublevels);
        m_tree->getRoot(0)->getChild(1)->setPurchasedSublevels(c.secondSublevels);
        // Removes the branch digit a previous case may have set. The experience is kept in the
        // same properties, so it is filled only after the reset.
        tower->getHeroProperties().reset();
        tower->getHeroProperties().m_kind = 0;
        if (c.heroDigit >= 0)
            tower->getHeroProperties().setDigit(0, c.heroDigit);
        tower->fillExperience();
        panel.select(tower);
        panel.arrange();
        EXPECT_EQ(visibleIds(), c.ids);
        if (c.price3) {
            EXPECT_EQ(panel.getButton(3)->getPrice(), c.price3);
        }
        if (c.price1) {
            EXPECT_EQ(panel.getButton(1)->getPrice(), c.price1);
        }
        if (c.price5) {
            EXPECT_EQ(panel.getButton(5)->getPrice(), c.price5);
        }
        if (c.price4) {
            EXPECT_EQ(panel.getButton(4)->getPrice(), c.price4);
        }
    }
}

// Selecting a tower starts a short delay for clicks. It is 0.3 normally and six times that, 1.8,
// while the game is sped up.
TEST_F(TowersManagerTest, ThePanelIgnoresClicksForAMomentAndStaysOnScreen)
{
    cTowerBase* tower = buildAt(0, kPlaces[0]);
    ASSERT_NE(tower, nullptr);
    cTowerInfo& panel = *manager().getPanel();
    panel.select(tower);
    EXPECT_FLOAT_EQ(panel.getClickDelay(), 0.3f);
    m_state->m_speedUp = true;
    panel.select(tower);
    EXPECT_FLOAT_EQ(panel.getClickDelay(), 0.3f * 6.0f);
    m_state->m_speedUp = false;

    // Borders 60 left, 70 right, 50 top, 80 bottom of an 800x600 screen.
    const int width = gfxRenderer::s_screenWidth, height = gfxRenderer::s_screenHeight;
    // The screen size is shared by all tests, so the old values are saved above and restored at
    // the end. The checks in between are EXPECTs, which do not leave the test early.
    gfxRenderer::s_screenWidth = 800;
    gfxRenderer::s_screenHeight = 600;
    struct Case {
        Vector2 at, origin;
    };
    // The tower's position is kept if it lies within the borders; otherwise each axis is clamped
    // separately. 790 is held at 800 - 70 = 730, 599 at 600 - 80 = 520, and (10, 20) is raised to
    // the left and top borders.
    const Case cases[] = {
        {{96, 96}, {96, 96}}, {{790, 300}, {730, 300}}, {{10, 20}, {60, 50}}, {{400, 599}, {400, 520}}};
    for (const Case& c : cases) {
        tower->setPosition(c.at);
        // Moving the tower does not move the panel by itself. The origin is worked out when it is
        // arranged.
        panel.arrange();
        EXPECT_EQ(panel.getOrigin(), c.origin);
    }
    gfxRenderer::s_screenWidth = width;
    gfxRenderer::s_screenHeight = height;
}

} // namespace
