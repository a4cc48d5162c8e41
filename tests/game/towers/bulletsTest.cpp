// Projectiles: the bullets file, flight and arc, and the splash on enemies
// (weighted by the shooting type's hit coefficients) and on towers.
#include "game/towerTestHost.h"

#include "game/towers/cBulletBase.h"
#include "game/towers/cBulletFireball.h"
#include "game/towers/cTowersHierarchy.h"

#include "log.h"
#include "mathUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using towertest::FakeEnemy;
using towertest::TestHost;

// Small XML documents are read into a projectile manager, shots are created, and the tests step
// them until they land. A recording host keeps the sounds played, and its fake enemies keep the
// damage and flame flag of each hit. createBullet2() makes tower shots, with a node for the hit
// coefficients, a level and an aimed enemy; createBullet() makes enemy shots with a damage
// multiplier. Both return the damage the shot can earn, or 0 when no projectile was made.
// SplashTest adds a tower type and two projectiles for the damage rules.
constexpr float kStep = 1.0f / 60.0f;

class BulletsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Log lines are collected instead of printed, so that tests can check which prototype was
        // refused or corrected.
        m_previousSink = Engine::setLogSink([this](std::string_view, std::string_view line) { m_log.emplace_back(line); });
    }
    void TearDown() override { Engine::setLogSink(m_previousSink); }

    // Matches any part of a line, so callers give just the level mark and the name.
    bool logged(const std::string& text) const
    {
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> m_log;
    Engine::LogSink m_previousSink;
};

// Steps until the manager holds no projectile; answers the steps taken.
int flyOut(cBulletsManager& bullets, int limit = 10000)
{
    // The limit stops the loop if a projectile never arrives. It is not reported here; the
    // caller's checks on hits or counts show it.
    int steps = 0;
    while (bullets.getBulletCount() > 0 && steps < limit) {
        bullets.update(kStep);
        ++steps;
    }
    return steps;
}

TEST_F(BulletsTest, PrototypesThatCouldNeverArriveAreRefused)
{
    // One bad level is enough for a refusal: zero_speed has its zero in the middle value,
    // negative_speed in the last. The value 1e999 is too large for a floating-point number.
    const auto document = towertest::parse(R"(<root>
        <good speed="100 200 300" power="1 2 3" range="4 5 6"/>
        <missing_level speed="100 200"/>
        <no_speed power="5 5 5"/>
        <zero_speed speed="100 0 100"/>
        <negative_speed speed="100 100 -5"/>
        <not_a_number speed="fast fast fast"/>
        <infinite speed="1e999 100 100"/>
        <good speed="1 1 1"/>
    </root>)");
    cBulletsManager bullets(nullptr, nullptr);
    // Seven names are read but one is taken; the second "good" is not counted.
    EXPECT_EQ(bullets.readPrototypes(*document), 1);
    EXPECT_TRUE(bullets.hasPrototype("good"));
    for (const char* name : {"missing_level", "no_speed", "zero_speed", "negative_speed", "not_a_number", "infinite"}) {
        EXPECT_FALSE(bullets.hasPrototype(name)) << name;
        EXPECT_TRUE(logged(std::string("(EE) Bullet '") + name + "'")) << name;
    }
    // The first of two prototypes with one name is the one used.
    EXPECT_FLOAT_EQ(bullets.findPrototype("good")->speed.get(2), 300.0f);
    // Index 4 lies past the three values and is expected to give the second, 5, which fits
    // wrapping round: 4 modulo 3 is 1.
    EXPECT_FLOAT_EQ(bullets.findPrototype("good")->range.get(4), 5.0f);

    // A missing prototype makes no projectile and earns nothing.
    EXPECT_EQ(bullets.createBullet2("zero_speed", Vector2(), Vector2(10, 0), nullptr, 0, nullptr), 0.0f);
    EXPECT_EQ(bullets.createBullet("nothing", Vector2(), Vector2(10, 0), 2.0f), 0.0f);
    EXPECT_EQ(bullets.getBulletCount(), 0u);
}

TEST_F(BulletsTest, ReadsSoundsSpritesAndSpecialKinds)
{
    // The fireball count is beyond a signed 32-bit integer but fits an unsigned one. It must be
    // cut to the manager's maximum with a warning, while the prototype itself is still taken.
    const auto document = towertest::parse(R"(<root>
        <flame speed="50 50 50"><flame/><sound name="shot_frost" sound_at_end="1"/></flame>
        <fireball speed="50 50 50"><fireball count="4000000000" delta="10" name="smoke"/></fireball>
        <shell speed="50 50 50"><sound name="shot_cannon" name_fast="shot_cannon_fast"/>
            <bullet rect="0 0 8 8" scale_min="0.5" scale_max="1.5" rotate_speed="3"/></shell>
    </root>)");
    cBulletsManager bullets(nullptr, nullptr);
    ASSERT_EQ(bullets.readPrototypes(*document), 3);
    const sBulletPrototype* flame = bullets.findPrototype("flame");
    EXPECT_EQ(flame->kind, sBulletPrototype::KIND_FLAME);
    EXPECT_TRUE(flame->soundAtEnd);
    const sBulletPrototype* fireball = bullets.findPrototype("fireball");
    EXPECT_EQ(fireball->kind, sBulletPrototype::KIND_FIREBALL);
    EXPECT_EQ(fireball->fireballCount, cBulletsManager::kMaxFireballCount);
    EXPECT_TRUE(logged("(WW) Bullet 'fireball'"));
    const sBulletPrototype* shell = bullets.findPrototype("shell");
    EXPECT_EQ(shell->sound, "shot_cannon");
    EXPECT_EQ(shell->soundFast, "shot_cannon_fast");
    // Stops here on a null sprite, because the next line uses it.
    ASSERT_TRUE(shell->sprite);
    // The width comes from the third number of the rect attribute.
    EXPECT_EQ(shell->sprite->getWidth(), 8);
    EXPECT_FLOAT_EQ(shell->scaleMax, 1.5f);
    EXPECT_FLOAT_EQ(shell->rotateSpeed, 3.0f);
}

TEST_F(BulletsTest, FliesStraightGrowsTowardsMidFlightAndSoundsAtTheEnd)
{
    const auto document = towertest::parse(R"(<root>
        <arc speed="60 60 60" power="1 1 1"><bullet scale_min="1" scale_max="2"/>
            <sound name="boom" sound_at_end="1"/></arc>
        <plain speed="60 60 60" power="1 1 1"><sound name="bang"/></plain>
    </root>)");
    TestHost host;
    cBulletsManager bullets(&host, nullptr);
    bullets.readPrototypes(*document);
    // The host and the manager point at each other; the host's side is set by hand after both
    // exist.
    host.bullets = &bullets;

    bullets.createBullet2("plain", Vector2(), Vector2(10, 0), nullptr, 0, nullptr);
    // Without sound_at_end the sound is played on creation, before any update.
    EXPECT_EQ(host.count("bang"), 1);
    // Leaves the arc as the sole projectile, so front() below is sure to be it.
    bullets.clear();

    // 60 units at 60 units a second: one second of flight.
    bullets.createBullet2("arc", Vector2(0, 0), Vector2(0, 60), nullptr, 0, nullptr);
    // This refers to an object the manager owns, so it must not be used after flyOut(), which lets
    // the projectile leave.
    const cBulletBase& bullet = *bullets.getBullets().front();
    // Straight along +y is a quarter turn from +x.
    EXPECT_NEAR(bullet.getDirection(), float(M_PI / 2), 1e-6f);
    float largest = 0.0f;
    // Each step covers one unit, so after 59 steps the projectile is one unit short. The scale
    // should have peaked at 2 near step 30 and be almost back to 1, with the sound still to come.
    for (int i = 0; i < 59; ++i) {
        bullets.update(kStep);
        largest = std::max(largest, bullet.getScale());
        EXPECT_NEAR(bullet.getPosition().x, 0.0f, 1e-4f);
    }
    EXPECT_EQ(host.count("boom"), 0);
    EXPECT_NEAR(largest, 2.0f, 0.01f);
    EXPECT_NEAR(bullet.getScale(), 1.0f, 0.11f);
    EXPECT_LE(flyOut(bullets), 2); // the 60th step, or one more for the rounding
    EXPECT_EQ(host.count("boom"), 1);
}

TEST_F(BulletsTest, SpeedUpPicksTheFastSoundAndHolidaysTheirVariant)
{
    const auto document = towertest::parse(R"(<root>
        <shell speed="60 60 60"><sound name="bang" name_fast="bang_fast"/></shell>
        <quiet speed="60 60 60"><sound name="pop"/></quiet>
    </root>)");
    TestHost host;
    host.holiday = 2;
    // The host knows a holiday variant for "bang" but none for "pop", so the second shot has to
    // fall back to its plain sound.
    host.knownSounds = {"feast2_bang"};
    cBulletsManager bullets(&host, nullptr);
    bullets.readPrototypes(*document);
    bullets.createBullet("shell", Vector2(), Vector2(1, 0), 1.0f);
    bullets.createBullet("quiet", Vector2(), Vector2(1, 0), 1.0f);
    EXPECT_EQ(host.sounds, (std::vector<std::string>{"feast2_bang", "pop"}));
}

TEST_F(BulletsTest, AProjectileAimedAtItsStartHitsInItsFirstUpdate)
{
    // The speed is 1 unit a second, far too slow to cover any real distance in one step. The hit
    // must come from there being no way left to go, and a zero-length flight must not spoil the
    // direction or the timing.
    const auto document = towertest::parse(R"(<root><shell speed="1 1 1" power="7 7 7" range="10 10 10"/></root>)");
    TestHost host;
    cBulletsManager bullets(&host, nullptr);
    bullets.readPrototypes(*document);
    FakeEnemy* enemy = host.addEnemy(Vector2(50, 50));
    // With no node there is no coefficient to apply, so the shot earns the plain power of level 0.
    EXPECT_EQ(bullets.createBullet2("shell", Vector2(50, 50), Vector2(50, 50), nullptr, 0, TestHost::as(enemy)), 7.0f);
    bullets.update(kStep);
    EXPECT_EQ(bullets.getBulletCount(), 0u);
    ASSERT_EQ(enemy->hits.size(), 1u);
    EXPECT_FLOAT_EQ(enemy->hits[0], 7.0f);
}

class SplashTest : public BulletsTest {
protected:
    void SetUp() override
    {
        // The base sets the log sink, which its inherited TearDown() puts back, so this call must
        // stay.
        BulletsTest::SetUp();
        // Kind 0 full damage, kind 1 double, kind 2 never hit.
        const auto tree = towertest::parse(R"(<root><towers>
            <a tower_name="gun" hit_coefficient="1 2 0"/></towers></root>)");
        m_tree = std::make_unique<cTowersHierarchy>(tree.get());
        const auto document = towertest::parse(
            R"(<root><shell speed="100 100 100" power="10 20 40" range="20 20 20"/>
                  <flame speed="100 100 100" power="10 10 10" range="20 20 20"><flame/></flame></root>)");
        m_bullets = std::make_unique<cBulletsManager>(&m_host, nullptr);
        m_bullets->readPrototypes(*document);
        m_host.bullets = m_bullets.get();
    }

    const cNode* node() const { return m_tree->getRoot(0); }

    // The order matters at the end: members are destroyed in reverse, so the projectile manager
    // goes before the tree and the host it was given.
    TestHost m_host;
    std::unique_ptr<cTowersHierarchy> m_tree;
    std::unique_ptr<cBulletsManager> m_bullets;
};

// Damage is power times coefficient times (1 - distance / 25). At 12.5 that is 20 x 1 x 0.5 = 10
// for kind 0 and 20 for kind 1; at 20 it is 20 x 0.2 = 4.
TEST_F(SplashTest, DamageFallsWithDistanceToNothingAtTheRim)
{
    // Splash radius 20 plus the unit's own radius 5: the rim is 25 away.
    const struct {
        float distance;
        int kind;
        float damage; // at level 1, power 20
    } cases[] = {
        {0.0f, 0, 20.0f},   {12.5f, 0, 10.0f}, {20.0f, 0, 4.0f},  {25.0f, 0, 0.0f},
        {25.5f, 0, -1.0f},  {12.5f, 1, 20.0f}, {0.0f, 2, -1.0f},  {100.0f, 1, -1.0f},
    };
    // A negative damage in the table means no hit at all, which differs from a hit of 0: at
    // exactly 25 the unit is still hit, for nothing. Kind 2 has coefficient 0 and must not be hit
    // even at the centre.
    for (const auto& c : cases) {
        TestHost& host = m_host;
        // Each case starts with one fresh enemy; the previous projectile has landed by then, so
        // nothing still refers to the old one.
        host.m_enemies.clear();
        FakeEnemy* bystander = host.addEnemy(Vector2(200 + c.distance, 100), c.kind);
        // No enemy is aimed at, so the bystander can be hurt by the splash alone.
        m_bullets->createBullet2("shell", Vector2(0, 100), Vector2(200, 100), node(), 1, nullptr);
        flyOut(*m_bullets);
        if (c.damage < 0.0f) {
            EXPECT_TRUE(bystander->hits.empty()) << c.distance << " kind " << c.kind;
        } else {
            ASSERT_EQ(bystander->hits.size(), 1u) << c.distance << " kind " << c.kind;
            EXPECT_NEAR(bystander->hits[0], c.damage, 1e-4f) << c.distance << " kind " << c.kind;
        }
    }
}

TEST_F(SplashTest, TheAimedEnemyTakesTheFullHitWhereverItHasGone)
{
    // The aimed enemy is of kind 1, which takes double, and the one beside it is of kind 0, 10
    // units from the point of impact.
    FakeEnemy* aimed = m_host.addEnemy(Vector2(200, 100), 1);
    FakeEnemy* near = m_host.addEnemy(Vector2(200, 110), 0);
    m_bullets->createBullet2("shell", Vector2(0, 100), Vector2(200, 100), node(), 2, TestHost::as(aimed));
    aimed->position = Vector2(400, 400); // it moved far out of the splash
    flyOut(*m_bullets);
    ASSERT_EQ(aimed->hits.size(), 1u);
    EXPECT_FLOAT_EQ(aimed->hits[0], 80.0f); // power 40 x coefficient 2
    ASSERT_EQ(near->hits.size(), 1u);
    // The neighbour gets splash damage as usual: 40 x 0.6 = 24.
    EXPECT_FLOAT_EQ(near->hits[0], 40.0f * (1.0f - 10.0f / 25.0f));

    // An aimed enemy that has left the mission takes nothing, and a new unit
    // is not taken for it.
    FakeEnemy* gone = m_host.addEnemy(Vector2(200, 300), 0);
    m_bullets->createBullet2("shell", Vector2(0, 300), Vector2(200, 300), node(), 0, TestHost::as(gone));
    // This call makes the projectile forget its target. Without it the full hit would follow the
    // enemy to its new place, as it did for the first shot.
    m_bullets->onEnemyRemoved(TestHost::as(gone));
    gone->position = Vector2(900, 900);
    flyOut(*m_bullets);
    EXPECT_TRUE(gone->hits.empty());
}

TEST_F(SplashTest, FlamesHitWithTheFlameFlag)
{
    FakeEnemy* enemy = m_host.addEnemy(Vector2(50, 0), 0);
    m_bullets->createBullet2("flame", Vector2(), Vector2(50, 0), node(), 0, TestHost::as(enemy));
    m_bullets->createBullet2("shell", Vector2(), Vector2(50, 0), node(), 0, TestHost::as(enemy));
    flyOut(*m_bullets);
    // Both shots have the same speed and distance and land in the same update, so the expected
    // order is the order of creation.
    EXPECT_EQ(enemy->flames, (std::vector<bool>{true, false}));
}

TEST_F(SplashTest, EnemyShotsHitTowersByDistanceAndNeverEnemies)
{
    const auto treeDoc = towertest::parse(R"(<root><towers><a tower_name="t" health="100 100 100"/></towers></root>)");
    cTowersHierarchy tree(treeDoc.get());
    const auto towersDoc = towertest::parse(
        R"(<root><towers><tower_a><t self_radius="10"><platform/></t></tower_a></towers></root>)");
    cTowerBase nearTower(towersDoc.get(), 0, tree.getRoot(0), &m_host);
    cTowerBase farTower(towersDoc.get(), 0, tree.getRoot(0), &m_host);
    // Measured from the impact at (100, 0), the towers are 15 and 31 away. With a reach of 30 the
    // second is just outside.
    nearTower.setPosition(Vector2(100, 15));
    farTower.setPosition(Vector2(100, 31));
    m_host.towers = {&nearTower, &farTower};
    FakeEnemy* enemy = m_host.addEnemy(Vector2(100, 0));

    // Power 10 times 3 at level 0; reach 20 + 10: the near tower at 15 takes half.
    EXPECT_FLOAT_EQ(m_bullets->createBullet("shell", Vector2(), Vector2(100, 0), 3.0f), 30.0f);
    flyOut(*m_bullets);
    EXPECT_FLOAT_EQ(nearTower.getHealth(), 85.0f);
    EXPECT_FLOAT_EQ(farTower.getHealth(), 100.0f);
    EXPECT_TRUE(enemy->hits.empty());

    // Shots that take the last health destroy the tower: its update says so.
    for (int i = 0; i < 6; ++i)
        m_bullets->createBullet("shell", Vector2(), Vector2(100, 15), 3.0f);
    flyOut(*m_bullets);
    EXPECT_LE(nearTower.getHealth(), 0.0f);
    EXPECT_TRUE(nearTower.update(kStep, true));
    EXPECT_FALSE(farTower.update(kStep, true));
    // The towers are locals and die before the host, so its pointers to them are dropped first.
    m_host.towers.clear();
}

TEST_F(BulletsTest, AFireballStaysUntilItsEffectsHaveBurntOutAndHitsOnce)
{
    const auto document = towertest::parse(R"(<root>
        <ball speed="120 120 120" power="5 5 5" range="10 10 10"><fireball count="3" delta="10" name="smoke"/></ball>
    </root>)");
    TestHost host;
    cBulletsManager bullets(&host, nullptr);
    bullets.readPrototypes(*document);
    FakeEnemy* enemy = host.addEnemy(Vector2(12, 0));
    bullets.createBullet2("ball", Vector2(), Vector2(12, 0), nullptr, 0, TestHost::as(enemy));
    // The prototype is named "ball", so it is the fireball element inside it that selects this
    // class.
    auto* fireball = dynamic_cast<cBulletFireball*>(bullets.getBullets().front().get());
    ASSERT_NE(fireball, nullptr);
    EXPECT_EQ(fireball->getCount(), 3u);
    // Three effects 10 apart across the flight line (here along +x: across is y).
    EXPECT_NEAR(fireball->pointAcross(-10.0f).y, -10.0f, 1e-5f);
    EXPECT_NEAR(fireball->pointAcross(10.0f).y, 10.0f, 1e-5f);
    EXPECT_NEAR(fireball->pointAcross(10.0f).x, 0.0f, 1e-5f);
    // Without a particle manager no effect is made: it leaves the step after
    // its arrival, having hit once.
    bullets.update(0.05f);
    EXPECT_EQ(bullets.getBulletCount(), 1u);
    bullets.update(0.1f);
    EXPECT_EQ(enemy->hits.size(), 1u);
    EXPECT_EQ(bullets.getBulletCount(), 1u);
    bullets.update(kStep);
    EXPECT_EQ(bullets.getBulletCount(), 0u);
    EXPECT_EQ(enemy->hits.size(), 1u);
}

} // namespace
