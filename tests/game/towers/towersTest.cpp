// Towers and their guns: levels, health, burn stages, repair, experience,
// aiming ahead of the enemy, shot effects by chance, turning, reloading,
// barrels, shake, and a tower's share of the saved mission.
#include "game/towerTestHost.h"

#include "game/state/cGameState.h"
#include "game/state/moneyPerStarRate.h"
#include "game/towers/cBulletBase.h"
#include "game/towers/cGun.h"
#include "game/towers/cGunAnimated.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/towers/sDampedOscillator.h"
#include "system/effects/cBurn.h"

#include "log.h"
#include "mathUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using towertest::FakeEnemy;
using towertest::TestHost;

// The step counts in the tests hang on this value: a reload of 0.5 s is 30 steps, and 600 steps
// are 10 s.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;

// Kind 0 (hit ratio 1) and kind 1 (ratio 2); kind 9 is never aimed at.
const char* const kTree = R"(<root><towers sell_coefficient="0.5" repair_coefficient="0.5">
    <a tower_name="gun" price="100 50 60" experience="100 200 300" attack_speed="2 4 5"
       attack_radius="100 110 120" health="200 300 400" hit_coefficient="1 2 1 1 1 1 1 1 1 0">
      <b tower_name="gun"/></a>
    <b tower_name="frost" price="100 100 100" experience="100 200 300" attack_speed="30 30 30"
       attack_radius="100 100 100" health="100 100 100"
       slow="0.5 0.5 0.5" slow_time="1 1 1" slow_probability="0.3 0.3 0.3" slow_unit_id="1 0"
       defense="1.5 1.5 1.5" defense_time="2 2 2" defense_probability="0.7 0.7 0.7"/>
    <c tower_name="twin" attack_speed="1 1 1" attack_radius="100 100 100" health="0 50 50"
       hit_coefficient="1 1 1 1 1 1 1 1 1 0"/>
    <d tower_name="missing" health="10 10 10"/>
  </towers></root>)";

// Joined to kTree by kind and tower_name: kind 0 named "gun" is found under tower_a/gun. There is
// no tower_d, so kind 3 has no definition here. The burn stages stand out of threshold order, and
// the tests number them by threshold, not by their place in this list.
const char* const kTowers = R"(<root>
    <burn><hot threshold="0.3" effect="fire_stage_3"/><mild threshold="0.9" effect="fire_stage_1"/>
          <warm threshold="0.6" effect="fire_stage_2"/></burn>
    <towers>
      <tower_a><gun self_radius="24"><platform rect="0 0 64 64"/><platform_2 rect="0 0 64 64"/>
        <guns><g position="10 4" bullet_name="shell" rotation_speed="3600" forestalling="20"
                 animation_speed="30" animation_delta="-3"/></guns></gun></tower_a>
      <tower_b><frost><platform rect="0 0 40 40"/>
        <guns><g bullet_name="shell" rotation_speed="3600"/></guns></frost></tower_b>
      <tower_c><twin><platform rect="0 0 48 48"/>
        <guns><g1 bullet_name="shell" rotation_speed="3600"/><g2 bullet_name="shell" rotation_speed="3600"/></guns>
      </twin></tower_c>
    </towers></root>)";

// Owns the documents, the tree and the bullets behind each test. Towers are made by the tests
// themselves and hold pointers into all of these, so a tower must not outlive the test body.
class TowersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink that was there is kept, because it is shared by the whole process and TearDown
        // has to put it back.
        m_previousSink = Engine::setLogSink([](std::string_view, std::string_view) {});
        m_treeDocument = towertest::parse(kTree);
        m_tree = std::make_unique<cTowersHierarchy>(m_treeDocument.get());
        // Every level and branch bought.
        forEach([](cNode* node) { node->setPurchasedSublevels(3); });
        m_towersDocument = towertest::parse(kTowers);
        // This document dies when SetUp returns, unlike the other two, which are members because
        // the tree and the towers are built on raw pointers to them.
        const auto bullets = towertest::parse(R"(<root>
            <shell speed="400 400 400" power="10 20 30" range="15 15 15"/></root>)");
        m_bullets = std::make_unique<cBulletsManager>(&m_host, nullptr);
        m_bullets->readPrototypes(*bullets);
        // The host only borrows the manager; m_bullets stays the owner. It has to be set before a
        // tower fires.
        m_host.bullets = m_bullets.get();
        // The result is dropped, so the call counts only for its effect on the generator. Being in
        // SetUp, it comes before every test, whatever the previous test drew.
        Engine::randomRaw(20261217);
    }
    void TearDown() override
    {
        // Towers go before the bullets, and the log sink comes back last, so messages written
        // during the clean-up are still swallowed.
        m_host.towers.clear();
        m_bullets.reset();
        Engine::setLogSink(m_previousSink);
    }

    void forEach(const std::function<void(cNode*)>& visit)
    {
        // A lambda cannot call itself by name, hence the std::function captured by reference. A
        // node is visited before its children, and a null child ends the descent.
        std::function<void(cNode*)> walk = [&](cNode* node) {
            if (!node)
                return;
            visit(node);
            walk(node->getChild(0));
            walk(node->getChild(1));
        };
        for (int kind = 0; kind < m_tree->getRootCount(); ++kind)
            walk(m_tree->getRoot(kind));
    }

    // Without a node the tower gets the root type of its kind; a branch is made by passing the
    // child node with the kind of its root. The tower is at level 0 and is not added to
    // m_host.towers.
    std::unique_ptr<cTowerBase> make(int kind, Vector2 position = Vector2(0, 0), const cNode* node = nullptr)
    {
        auto tower = std::make_unique<cTowerBase>(m_towersDocument.get(), kind, node ? node : m_tree->getRoot(kind),
                                                  &m_host);
        tower->setPosition(position);
        return tower;
    }

    // Steps the tower and the projectiles; answers the shots fired.
    int run(cTowerBase& tower, int steps, bool canShoot = true)
    {
        int shots = 0;
        for (int i = 0; i < steps; ++i) {
            // Taken before the tower moves, so that growth means a shot. A step in which two guns
            // fire still counts as one.
            const size_t before = m_bullets->getBulletCount();
            tower.update(kStep, canShoot);
            shots += int(m_bullets->getBulletCount() > before);
            // Comes after the count: a bullet that lands and disappears in the same step would
            // otherwise hide a new one.
            m_bullets->update(kStep);
        }
        return shots;
    }

    // Declared first and so destroyed last, since the bullet manager is built with its address. In
    // the same way each document stands before what is built from it.
    TestHost m_host;
    std::unique_ptr<Engine::cXML> m_treeDocument;
    std::unique_ptr<cTowersHierarchy> m_tree;
    std::unique_ptr<Engine::cXML> m_towersDocument;
    std::unique_ptr<cBulletsManager> m_bullets;
    Engine::LogSink m_previousSink;
};

TEST_F(TowersTest, ReadsItsDefinitionAndStartsAtLevelZero)
{
    auto tower = make(0);
    EXPECT_TRUE(tower->hasDefinition());
    EXPECT_FLOAT_EQ(tower->getRadius(), 24.0f);
    EXPECT_FLOAT_EQ(tower->getRadiusSquared(), 576.0f);
    EXPECT_FLOAT_EQ(tower->getHealth(), 200.0f);
    ASSERT_EQ(tower->getGuns().size(), 1u);
    // The period is the inverse of attack_speed: 1 / 2 = 0.5 s at level 0.
    EXPECT_FLOAT_EQ(tower->getGuns()[0]->getReloadPeriod(), 0.5f);
    EXPECT_EQ(tower->getGuns()[0]->getBulletName(), "shell");
    EXPECT_FLOAT_EQ(tower->getGuns()[0]->getForestalling(), 20.0f);
    EXPECT_FLOAT_EQ(tower->getGuns()[0]->getAnimation()->getDelta(), -3.0f);
    // The radius from the platform: (40 + 40) / 4.
    EXPECT_FLOAT_EQ(make(1)->getRadius(), 20.0f);

    // No definition: no guns, radius 20, health 1, level 0.
    auto bare = make(3);
    // The type in the tree asks for 10 health, but without a definition the tower falls back to 1.
    EXPECT_FALSE(bare->hasDefinition());
    EXPECT_TRUE(bare->getGuns().empty());
    EXPECT_FLOAT_EQ(bare->getRadius(), 20.0f);
    EXPECT_FLOAT_EQ(bare->getHealth(), 1.0f);
    EXPECT_EQ(bare->getLevel(), 0);
    // update() returns true once the tower is destroyed, so false means that even a bare tower
    // stays standing.
    EXPECT_FALSE(bare->update(kStep, true));
}

// The effect plays on the first update and is armed again by setLevel(). No enemy is present, so
// it does not wait for experience.
TEST_F(TowersTest, PlaysReadyToUpgradeOnceAfterEveryLevelChange)
{
    auto tower = make(0);
    run(*tower, 3);
    EXPECT_EQ(m_host.count("ready_to_upgrade"), 1);
    tower->setLevel(1);
    // A level change also fills the health up to the new level's maximum.
    EXPECT_FLOAT_EQ(tower->getHealth(), 300.0f);
    EXPECT_FLOAT_EQ(tower->getGuns()[0]->getReloadPeriod(), 0.25f);
    EXPECT_EQ(tower->getGuns()[0]->getLevel(), 1);
    run(*tower, 3);
    EXPECT_EQ(m_host.count("ready_to_upgrade"), 2);
    // There are three levels, 0 to 2, so a level past the end is held to 2.
    tower->setLevel(7);
    EXPECT_EQ(tower->getLevel(), 2);
}

TEST_F(TowersTest, BurnStagesFollowTheDamage)
{
    auto tower = make(0); // 200 health; stages below 0.3, 0.6 and 0.9
    // Stages sorted by threshold: 0 below 0.3, 1 below 0.6, 2 below 0.9; the
    // threshold must be above the health fraction.
    const struct {
        // A negative value heals.
        float damage;
        int stage;
    } cases[] = {
        {10, -1}, {10, -1}, {30, 2}, {50, 1}, {40, 1}, {2, 0}, {57, 0}, {-100, 1},
    };
    // Followed by hand beside the tower. 180 of 200 is exactly 0.9 and still no stage; 60 is
    // exactly 0.3 and still stage 1; 58 is 0.29 and drops to stage 0. The last row heals 1 up to
    // 101, or 0.505, and the stage climbs back to 1.
    float health = 200.0f;
    for (const auto& c : cases) {
        tower->hit(c.damage, tower->getPosition());
        health -= c.damage;
        EXPECT_FLOAT_EQ(tower->getHealth(), health);
        EXPECT_EQ(tower->getBurn()->getStage(), c.stage) << "health " << health;
    }
    EXPECT_FALSE(tower->update(kStep, false));
    // Takes the remaining 101 to exactly 0, which already counts as destroyed.
    tower->hit(101.0f, Vector2());
    EXPECT_TRUE(tower->update(kStep, false));
    EXPECT_EQ(m_host.count("explode_tower"), 1);
}

TEST_F(TowersTest, RepairIsInstantAndPaysTowardsFullHealth)
{
    auto tower = make(0); // repair price of level 0: 100 x 0.5 = 50
    tower->hit(100.0f, Vector2());
    EXPECT_EQ(tower->getHealthPercent(), 50);
    // Half the health is missing, so half of the repair price of 50 is due. The sale price shrinks
    // with health as well: 100 x 0.5 x 0.5 = 25.
    EXPECT_EQ(tower->getRepairCost(), 25);
    EXPECT_EQ(tower->getSellPrice(), 25);

    // Money buys health in proportion: 10 of 50 is a fifth of 200, so 40 points. The missing 60
    // then cost 60 / 200 x 50 = 15, and the two payments add up to the 25 quoted at first.
    tower->repair(10);
    EXPECT_FLOAT_EQ(tower->getHealth(), 140.0f);
    EXPECT_EQ(tower->getRepairCost(), 15);
    tower->repair(tower->getRepairCost());
    EXPECT_FLOAT_EQ(tower->getHealth(), 200.0f);
    EXPECT_EQ(tower->getHealthPercent(), 100);
    EXPECT_EQ(tower->getBurn()->getStage(), -1);
    EXPECT_EQ(m_host.repairMoney, 25);
}

TEST_F(TowersTest, AutorepairTakesNoDamageAndHealsWhenSwitched)
{
    auto tower = make(0);
    tower->hit(50.0f, Vector2());
    // Switching on heals the 50 points lost before; from then on hits take nothing.
    tower->setAutorepair(true);
    EXPECT_FLOAT_EQ(tower->getHealth(), 200.0f);
    tower->hit(150.0f, Vector2());
    EXPECT_FLOAT_EQ(tower->getHealth(), 200.0f);
    EXPECT_EQ(m_host.count("ras_autorepear"), 2);
    tower->setAutorepair(false);
    tower->hit(150.0f, Vector2());
    // The flag is already off, yet the call heals again: the hit before it would have left 50.
    tower->setAutorepair(false);
    EXPECT_FLOAT_EQ(tower->getHealth(), 200.0f);
    tower->resurrect();
    EXPECT_FLOAT_EQ(tower->getHealth(), 200.0f);
}

// Both divisors are 0 here, the full health and the repair price, as this type has no price
// either. Percent, cost and repair must get by without dividing, or health would become NaN and
// compare false with everything, including the test for destruction.
TEST_F(TowersTest, ATypeWithoutHealthIsDestroyedAtOnce)
{
    auto tower = make(2); // health 0 at level 0
    EXPECT_EQ(tower->getHealthPercent(), 0);
    EXPECT_EQ(tower->getRepairCost(), 0);
    EXPECT_EQ(tower->getSellPrice(), 0);
    tower->repair(10);
    tower->hit(5.0f, Vector2());
    EXPECT_FALSE(std::isnan(tower->getHealth()));
    EXPECT_TRUE(tower->update(kStep, true));
}

// Converting a float outside the range of an integer type is undefined in C++, so each result has
// to be limited before it is converted.
TEST_F(TowersTest, AbsurdNumbersOfATypeAreHeldToRange)
{
    const auto treeDocument = towertest::parse(R"(<root><towers repair_coefficient="1e9">
        <a tower_name="gun" price="2000000000 2000000000 2000000000" health="1e-30 1e-30 1e-30"
           experience="1e30 1e30 1e30"/></towers></root>)");
    // Declared before the tower, which keeps a pointer to one of its nodes and so has to be
    // destroyed first.
    cTowersHierarchy tree(treeDocument.get());
    auto tower = make(0, Vector2(), tree.getRoot(0));
    EXPECT_EQ(tower->getHealthPercent(), 100);
    tower->hit(1.0f, Vector2());
    // One point of damage against a full health of 1e-30 gives about -1e32 percent, far below what
    // an int holds.
    EXPECT_EQ(tower->getHealthPercent(), INT_MIN);
    EXPECT_EQ(tower->getRepairCost(), INT_MAX);
    tower->fillExperience();
    EXPECT_EQ(tower->getHeroProperties().m_experience, UINT32_MAX);
    bool stars = false;
    // The price and the huge repair cost are added together; the sum must not wrap round to a
    // negative price.
    EXPECT_GE(tower->getUpgradePrice(0, stars), 1);
}

TEST_F(TowersTest, ExperienceGrowsWithShotsUpToTheLevelsThreshold)
{
    auto tower = make(0, Vector2(0, 0));
    m_host.addEnemy(Vector2(50, 0));
    // Ten hits of power 10 reach the threshold, and 600 steps leave time for about twenty, so the
    // value shows that experience stops there.
    run(*tower, 600);
    // Power 10 a shot; the threshold of level 0 is 100 and level 1 is open.
    EXPECT_FLOAT_EQ(tower->getExperience(), 100.0f);
    EXPECT_TRUE(tower->canUpgrade());
    EXPECT_EQ(tower->getHeroProperties().m_experience, 100u);

    // A level not bought: experience still reaches the threshold, no upgrade.
    m_tree->getRoot(0)->setPurchasedSublevels(2);
    // With two sublevels bought, levels 0 and 1 are open and level 2 is not. setLevel() itself
    // does not ask what was bought, as the later jump to level 2 shows.
    tower->setLevel(1);
    run(*tower, 600);
    EXPECT_FLOAT_EQ(tower->getExperience(), 200.0f);
    EXPECT_FALSE(tower->hasNextLevel());
    EXPECT_FALSE(tower->canUpgrade());

    // At level 2 only a bought branch opens a next level.
    tower->setLevel(2);
    EXPECT_TRUE(tower->hasNextLevel());
    // Level 2 is the last of this type, so what follows is a child type, and that counts only if
    // at least one of its sublevels is bought.
    m_tree->getRoot(0)->getChild(0)->setPurchasedSublevels(0);
    EXPECT_FALSE(tower->hasNextLevel());
}

TEST_F(TowersTest, UpgradePricesInMoneyOrStars)
{
    auto tower = make(0);
    // Experience missing: priced in stars, whatever the flag.
    bool stars = false;
    // 50 is the price of level 1, the level being bought. The flag works both ways: it asks for a
    // currency and returns the one used.
    EXPECT_EQ(tower->getUpgradePrice(0, stars), 50);
    EXPECT_TRUE(stars);
    tower->fillExperience();
    tower->hit(100.0f, Vector2()); // repair cost 25 is added
    stars = false;
    // 50 for the level and 25 for the repair.
    EXPECT_EQ(tower->getUpgradePrice(0, stars), 75);
    EXPECT_FALSE(stars);
    // This rate is global, so it is put back to 1 before the test ends.
    moneyPerStarRate = 10.0f;
    stars = true;
    // 75 / 10 = 7.5, and the fraction is dropped.
    EXPECT_EQ(tower->getUpgradePrice(0, stars), 7);
    moneyPerStarRate = 0.0f; // never a division by 0
    EXPECT_EQ(tower->getUpgradePrice(0, stars), 75);
    moneyPerStarRate = 1.0f;
    EXPECT_EQ(tower->getMoneyUpgradePrice(0), 75);
}

TEST_F(TowersTest, GunsAimAheadOfTheEnemyWhichTakesTheFullHitWhereverItIs)
{
    // Enemies walk along +x; the gun aims 20 samples (10 px) ahead of them.
    const struct {
        float angle; // degrees from the tower to the enemy
        float speed; // of the enemy, px a step
    } cases[] = {{0, 0}, {90, 0.5f}, {180, 1}, {-45, 2}, {135, 3}};
    for (const auto& c : cases) {
        m_host.m_enemies.clear();
        // A new tower for each case, so that no angle or reload time is carried over from the case
        // before.
        auto tower = make(0, Vector2(300, 300));
        const float a = c.angle * kPi / 180.0f;
        FakeEnemy* enemy = m_host.addEnemy(Vector2(300 + 80 * std::cos(a), 300 + 80 * std::sin(a)), 1);
        // Twenty samples make 10 px, half a pixel each. At 90 degrees the enemy stands at (300,
        // 380) and the aim is (310, 380).
        const Vector2 aimed = enemy->position + Vector2(10, 0);
        int steps = 0;
        // The bullets are not stepped here, so the first one is still in place to be examined. The
        // limit ends the wait if the gun never fires.
        while (m_bullets->getBulletCount() == 0 && steps++ < 120)
            tower->update(kStep, true);
        // Must stop the test on failure, as front() of an empty list is undefined.
        ASSERT_EQ(m_bullets->getBulletCount(), 1u) << c.angle;
        const cBulletBase& bullet = *m_bullets->getBullets().front();
        EXPECT_NEAR(bullet.getTargetPoint().x, aimed.x, 1e-3f) << c.angle;
        EXPECT_NEAR(bullet.getTargetPoint().y, aimed.y, 1e-3f) << c.angle;
        // The tolerance of 0.09 rad, about 5 degrees, leaves room for a gun that fires before it
        // points exactly at the aim.
        EXPECT_NEAR(tower->getGuns()[0]->getAngle(), std::atan2(aimed.y - 300, aimed.x - 300), 0.09f) << c.angle;
        // The enemy walks on; its hit does not depend on where it is now.
        while (m_bullets->getBulletCount() > 0) {
            enemy->position.x += c.speed;
            m_bullets->update(kStep);
        }
        ASSERT_FALSE(enemy->hits.empty()) << c.angle;
        EXPECT_FLOAT_EQ(enemy->hits.front(), 20.0f) << c.angle; // power 10, coefficient 2
    }
}

TEST_F(TowersTest, TwoGunsOfOneTowerTakeTwoEnemies)
{
    auto tower = make(2, Vector2(0, 0));
    // At level 0 this type has no health and would be destroyed; level 1 gives it 50.
    tower->setLevel(1);
    FakeEnemy* first = m_host.addEnemy(Vector2(40, 0), 0, 500);
    FakeEnemy* second = m_host.addEnemy(Vector2(0, 40), 0, 600);
    m_host.addEnemy(Vector2(500, 0), 0, 10); // out of range
    m_host.addEnemy(Vector2(10, 0), 9, 1);   // a kind the tower never aims at
    tower->update(kStep, true);
    // One update is enough to hand out targets, a different enemy to each gun. The enemy of kind 9
    // is the nearest of all, but its hit_coefficient is 0.
    ASSERT_EQ(tower->getTargets().size(), 2u);
    EXPECT_EQ(tower->getGuns()[0]->getTarget(), TestHost::as(first));
    EXPECT_EQ(tower->getGuns()[1]->getTarget(), TestHost::as(second));

    // Holding fire drops the targets; the guns keep their direction.
    const float angle = tower->getGuns()[1]->getTargetAngle();
    tower->update(kStep, false);
    EXPECT_TRUE(tower->getTargets().empty());
    EXPECT_EQ(tower->getGuns()[1]->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(tower->getGuns()[1]->getTargetAngle(), angle);
}

TEST_F(TowersTest, SlowAndDamageFactorComeByTheirChances)
{
    auto tower = make(1, Vector2(0, 0)); // slow 0.3, damage factor 0.7 of the hits
    FakeEnemy* soldier = m_host.addEnemy(Vector2(30, 0), 0);
    // With a reload of 1/30 s a shot takes about 3 steps, so 8000 steps give some 2600 shots. The
    // spread of a 0.3 share is then near 0.009, which makes the tolerance of 0.03 more than three
    // times as wide.
    const int shots = run(*tower, 8000);
    ASSERT_GT(shots, 2000);
    EXPECT_NEAR(float(soldier->slows) / float(shots), 0.3f, 0.03f);
    EXPECT_NEAR(float(soldier->damageFactors) / float(shots), 0.7f, 0.03f);
    EXPECT_FLOAT_EQ(soldier->slowFactor, 0.5f);

    // Kind 1 is not slowed by this type (its slow time is 0 for it).
    m_host.m_enemies.clear();
    FakeEnemy* truck = m_host.addEnemy(Vector2(30, 0), 1);
    EXPECT_GT(run(*tower, 600), 100);
    EXPECT_EQ(truck->slows, 0);
    EXPECT_GT(truck->damageFactors, 0);
}

TEST_F(TowersTest, GunsReloadTurnAndAlternateTheirBarrels)
{
    auto tower = make(0, Vector2(0, 0)); // reload 0.5 s
    m_host.addEnemy(Vector2(60, 0));
    // The first shot needs no waiting: a new gun is already loaded.
    EXPECT_EQ(run(*tower, 1), 1);
    const cGun& gun = *tower->getGuns()[0];
    // The position is "10 4" in the definition, and each shot flips the sign of y: 4 becomes -4
    // now and 4 again after the second shot.
    EXPECT_FLOAT_EQ(gun.getOffset().y, -4.0f);
    // The next shot comes 0.5 s later plus the step in which the timer ran out.
    EXPECT_EQ(run(*tower, 30), 0);
    EXPECT_EQ(run(*tower, 1), 1);
    EXPECT_FLOAT_EQ(gun.getOffset().y, 4.0f);
    EXPECT_EQ(gun.getAnimation()->getState(), cGunAnimated::STATE_OUT);

    // Paused: it keeps turning but neither reloads nor fires.
    cGameState state;
    // The state is not passed to the tower, yet the pause reaches it, so this object has to live
    // as long as the updates that depend on it.
    state.setPaused(true);
    const float timer = gun.getReloadTimer();
    m_host.m_enemies.clear();
    m_host.addEnemy(Vector2(0, 60));
    // 120 steps would be enough for several shots if the gun were not paused.
    EXPECT_EQ(run(*tower, 120), 0);
    EXPECT_FLOAT_EQ(gun.getReloadTimer(), timer);
    EXPECT_NEAR(gun.getAngle(), std::atan2(60.0f, 10.0f), 0.02f); // 10 px ahead
    state.setPaused(false);
    EXPECT_GT(run(*tower, 60), 0);
}

TEST_F(TowersTest, AGunThatCannotTurnNeverFires)
{
    const auto towers = towertest::parse(R"(<root><towers><tower_a><gun>
        <platform/><guns><g bullet_name="shell" rotation_speed="0"/></guns></gun></tower_a></towers></root>)");
    // Built directly because make() reads m_towersDocument. The local document stands before the
    // tower and so outlives it.
    cTowerBase tower(towers.get(), 0, m_tree->getRoot(0), &m_host);
    m_host.addEnemy(Vector2(1, 50));
    // 300 steps are 5 s, ten reloads of 0.5 s, so an empty barrel cannot explain the silence.
    EXPECT_EQ(run(tower, 300), 0);
}

TEST_F(TowersTest, ShakeHoldsFireAndGunsGoBackWhereTheyWere)
{
    auto tower = make(0, Vector2(100, 100));
    m_host.addEnemy(Vector2(150, 100));
    const float values[cGun::SHAKE_VALUES] = {5.0f, 0.5f, 20.0f, 3.0f, 0.0f}; // end 0: runs at once
    tower->startShake(1, values);
    // Without the shake a loaded gun facing an enemy in range would have fired within these steps.
    EXPECT_EQ(run(*tower, 20), 0);
    EXPECT_NE(tower->getGuns()[0]->getPosition().x, 100.0f);
    tower->startShake(0, values);
    // Stopping puts the gun back at once, with no update in between, so the shake leaves no drift
    // behind.
    EXPECT_FLOAT_EQ(tower->getGuns()[0]->getPosition().x, 100.0f);
    EXPECT_GT(run(*tower, 20), 0);

    // The oscillator itself: outside its window it rests at the base.
    sDampedOscillator oscillator;
    oscillator.setParams(1.0f, 2.0f, 5.0f, 0.0f, kPi);
    oscillator.setBase(10.0f);
    // The arguments are steps that add up to 0.5, 1.25 and 2.25 s, so the order of the three calls
    // matters. Only the second falls inside the window and gives 10 + 5 x 0.707, about 13.54.
    EXPECT_FLOAT_EQ(oscillator.evaluate(0.5f), 10.0f);
    EXPECT_NEAR(oscillator.evaluate(0.75f), 10.0f + 5.0f * std::sin(kPi * 0.75f), 1e-4f);
    EXPECT_FLOAT_EQ(oscillator.evaluate(1.0f), 10.0f);
}

TEST_F(TowersTest, ABranchTakesOverTheTowerItReplaces)
{
    auto old = make(0, Vector2(40, 60));
    m_host.addEnemy(Vector2(40, 160));
    // Turns the gun towards the enemy, so that the angle compared below is not just the one a new
    // gun starts with.
    run(*old, 30);
    old->fillExperience();
    // Made at (0, 0), so its position can only come from copyFrom(). The child is also named "gun"
    // and gets its guns from the same definition.
    auto branch = make(0, Vector2(), m_tree->getRoot(0)->getChild(0));
    branch->copyFrom(*old);
    EXPECT_EQ(branch->getPosition(), Vector2(40, 60));
    EXPECT_FLOAT_EQ(branch->getExperience(), old->getExperience());
    EXPECT_EQ(branch->getHeroProperties().m_branchDepth, 1);
    EXPECT_FLOAT_EQ(branch->getGuns()[0]->getAngle(), old->getGuns()[0]->getAngle());
}

TEST_F(TowersTest, AHeroTowerFollowsItsRecordedPath)
{
    cTowersHierarchy* previous = g_towersHierarchy;
    // followHeroPath() is given no tree and looks it up through this global, which is put back at
    // the end for the tests that follow.
    g_towersHierarchy = m_tree.get();
    auto tower = make(0);
    // Kind 0, experience 150, one branch deep, level 2. Digit 0 then says which child to take at
    // the first fork.
    cHeroTowerProperties properties(0, 150, 1, 2);
    properties.setDigit(0, 0);
    tower->setHeroProperties(properties);
    EXPECT_FLOAT_EQ(tower->getExperience(), 150.0f);
    // Setting the properties brings in the experience; it is this call that moves the tower to its
    // branch and level.
    tower->followHeroPath();
    EXPECT_EQ(tower->getNode(), m_tree->getRoot(0)->getChild(0));
    EXPECT_EQ(tower->getLevel(), 2);
    // A record naming a branch the tree lacks stops at the last type there is.
    properties.m_branchDepth = 2;
    properties.setDigit(1, 1);
    tower->setHeroProperties(properties);
    tower->followHeroPath();
    EXPECT_EQ(tower->getNode(), m_tree->getRoot(0)->getChild(0));
    g_towersHierarchy = previous;
}

TEST_F(TowersTest, ALoadedTowerFiresAtItsLevelsRateAndKeepsItsHealth)
{
    auto tower = make(0, Vector2(12, 34));
    tower->setLevel(2);
    tower->hit(300.0f, Vector2()); // 100 of 400 left
    towertest::BlockFile file;
    ASSERT_TRUE(tower->save(&file));
    // Saving left the position at the end, so it is rewound before the same file is read.
    file.position = 0;

    auto loaded = make(0);
    ASSERT_TRUE(loaded->load(&file));
    EXPECT_EQ(loaded->getLevel(), 2);
    EXPECT_FLOAT_EQ(loaded->getHealth(), 100.0f);
    EXPECT_EQ(loaded->getPosition(), Vector2(12, 34));
    // 1 / 5 s at level 2. A tower that restored only its level number would keep the 0.5 s its gun
    // was made with.
    EXPECT_FLOAT_EQ(loaded->getGuns()[0]->getReloadPeriod(), 0.2f);
    EXPECT_EQ(loaded->getGuns()[0]->getLevel(), 2);
    // 100 of 400 is 0.25, below the lowest threshold of 0.3, so the burn stage is worked out anew
    // from the loaded health.
    EXPECT_EQ(loaded->getBurn()->getStage(), 0);

    // A short or absurd record changes nothing.
    towertest::BlockFile shortFile;
    shortFile.bytes = {1, 0};
    EXPECT_FALSE(loaded->load(&shortFile));
    towertest::BlockFile absurd;
    absurd.bytes = file.bytes;
    // The record starts with the level. Only 0 to 2 exist, so load() has to refuse it before it
    // changes the tower.
    absurd.bytes[0] = 9; // level 9
    EXPECT_FALSE(loaded->load(&absurd));
    EXPECT_EQ(loaded->getLevel(), 2);
}

} // namespace
