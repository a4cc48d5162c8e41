/*
 * Spawns units through cEnemyManager, advances them in steps of 1/60 second, and compares their
 * health, distance and position, the player's state and what the fake host recorded with values
 * worked out by hand. A test that needs other prototypes changes the units text before it builds a
 * manager. Where several texts are tried in one test, the resource manager is replaced each time
 * too. The kind lookups are static, so they answer for the units file loaded last, not for one
 * manager object.
 */
#include "game/enemyFixture.h"

#include "cXML.h"
#include "game/state/profileKeys.h"
#include "game/world/cNode.h"

#include <algorithm>
#include <cmath>
#include <regex>

namespace enemytest {
namespace {

TEST_F(EnemyTest, ReadsEveryKindAndItsMovementClass)
{
    cEnemyManager& enemies = manager();
    ASSERT_TRUE(enemies.isLoaded());
    EXPECT_EQ(cEnemyManager::getUnitKinds().size(), 10u);
    EXPECT_EQ(cEnemyManager::findUnitKind("carrier"), UNIT_TROOP_CARRIER);
    EXPECT_EQ(cEnemyManager::findUnitKind("nobody"), -1);
    EXPECT_EQ(enemies.getKindName(UNIT_FIGHTER), "fighter");
    // Indexed by kind: 0 for the soldier, 1 for ground vehicles and the prize box, 2 for the
    // fighter, airship and bomber.
    const int classes[10] = {0, 1, 1, 1, 1, 1, 2, 2, 2, 1};
    for (int kind = 0; kind < 10; ++kind) {
        EXPECT_EQ(enemies.getMovementClass(kind), classes[kind]) << kind;
        EXPECT_EQ(cEnemyManager::getKindMovementClass(kind), classes[kind]) << kind;
    }
    // The kept soldier counts among the soldiers loaded.
    EXPECT_EQ(cEnemyBase::getShootCounter(UNIT_SOLDIER), 1);
    // 42 lies outside the ten kinds, so the result is null and no unit is made.
    EXPECT_EQ(enemies.spawn(42, 0xffffffff, 0, 0), nullptr);
}

// A units file is refused whole, with a line that says why, when any
// prototype in it cannot be used; then no kind is known and nothing spawns.
TEST_F(EnemyTest, RefusesBadUnitsFiles)
{
    const std::string full = kUnits;
    struct {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"contain_id=\"soldier\"", "contain_id=\"ghost\"",
         "unit \"carrier\": troop_carrier contain_id names no unit (\"ghost\")"},
        {"<truck internal_id=\"1\" kind=\"1\"", "<truck internal_id=\"1\" kind=\"3\"", "unit \"truck\": kind"},
        {"health=\"40\"", "health=\"0\"", "unit \"truck\": health must be above 0"},
        {"time_stop_before_shoot=\"1\"", "time_stop_before_shoot=\"-1\"", "time_stop_before_shoot is negative"},
        {"speed=\"60\"", "speed=\"-3\"", "unit \"car\": speed is negative"},
        {"attack_speed=\"2\"", "attack_speed=\"0\"", "attack_speed must be above 0"},
        {"count=\"3\"", "count=\"-1\"", "troop_carrier count is negative"},
        {"delta_time=\"0.5\"", "delta_time=\"-0.5\"", "delta_time is negative"},
        {"self_radius=\"20\"", "self_radius=\"-1\"", "unit \"airship\": self_radius is negative"},
    };
    // Each case starts again from the full text and changes one attribute, so a refusal can come
    // from that change alone.
    for (const auto& c : cases) {
        std::string text = full;
        const size_t at = text.find(c.from);
        // Stops the test if kUnits no longer holds the text to be replaced; std::string::replace
        // would throw on npos.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        setUnits(text);
        // Resetting first destroys the old resource manager before the new one is built; a plain
        // assignment would have both alive for a moment. The new one has read nothing yet, so the
        // changed text is what gets loaded.
        m_resources.reset();
        m_resources = std::make_unique<Engine::cResourceManager>();
        // Lines from the case before would otherwise satisfy the checks on the log.
        m_log.clear();
        cEnemyManager enemies(&m_host);
        EXPECT_FALSE(enemies.isLoaded()) << c.to;
        EXPECT_TRUE(logged("(EE) Units file 'game/units.xml': ")) << c.to;
        EXPECT_TRUE(logged(c.message)) << c.to;
        EXPECT_TRUE(cEnemyManager::getUnitKinds().empty());
        // The soldier's own prototype is valid in these cases, yet it doesn't spawn either: one
        // bad entry refuses the whole file.
        EXPECT_EQ(enemies.spawn(UNIT_SOLDIER, 0xffffffff, 0, 0), nullptr);
    }

    // Well-formed XML with no units section takes another way out, with its own message.
    setUnits("<root><nothing/></root>");
    m_resources.reset();
    m_resources = std::make_unique<Engine::cResourceManager>();
    cEnemyManager empty(&m_host);
    EXPECT_TRUE(logged("(EE) Units section not defined!"));
    EXPECT_EQ(empty.spawn(UNIT_SOLDIER, 0xffffffff, 0, 0), nullptr);
}

// The units file with the prototypes of `absent` taken out.
std::string unitsWithout(const std::vector<std::string>& absent)
{
    std::string text = kUnits;
    for (const std::string& tag : absent) {
        // The first alternative takes a self-closing element; [^>] keeps it inside one tag. The
        // second runs to the nearest closing tag, with [\s\S] because a dot doesn't match line
        // breaks. The space after the name matters: without it "car" would also match "<carrier".
        const std::regex element("<" + tag + " [^>]*?/>|<" + tag + " [\\s\\S]*?</" + tag + ">");
        const std::string before = text;
        text = std::regex_replace(text, element, "", std::regex_constants::format_first_only);
        // A tag that isn't in the text would leave it unchanged, and the case would then test
        // nothing.
        EXPECT_NE(text, before) << tag;
    }
    return text;
}

// A units file without some kinds is no fault: the kinds it has are
// registered and spawn, the others spawn nothing, whichever kinds are gone.
TEST_F(EnemyTest, AUnitsFileWithoutSomeKindsRegistersThoseItHas)
{
    // The carrier has to go wherever the soldier goes, since its contain_id names the soldier and
    // a name without a unit refuses the file. The last two cases leave a single kind, the first
    // and the last of the range.
    struct {
        std::vector<std::string> absent;
        std::vector<int> missing;
    } cases[] = {
        {{"prize"}, {UNIT_PRIZE_BOX}},
        {{"soldier", "carrier"}, {UNIT_SOLDIER, UNIT_TROOP_CARRIER}},
        {{"truck", "car", "tank_light", "tank_heavy", "carrier", "fighter", "airship", "bomber", "prize"},
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{"soldier", "truck", "car", "tank_light", "tank_heavy", "carrier", "fighter", "airship", "bomber"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.absent.front());
        setUnits(unitsWithout(c.absent));
        m_resources.reset();
        m_resources = std::make_unique<Engine::cResourceManager>();
        m_log.clear();
        cEnemyManager enemies(&m_host);
        EXPECT_TRUE(enemies.isLoaded());
        EXPECT_FALSE(logged("(EE)"));
        // The four cases leave 9, 8, 1 and 1 kinds.
        EXPECT_EQ(cEnemyManager::getUnitKinds().size(), 10u - c.missing.size());
        for (int kind = 0; kind < UNIT_KIND_COUNT; ++kind) {
            const bool missing = std::find(c.missing.begin(), c.missing.end(), kind) != c.missing.end();
            cEnemyBase* unit = enemies.spawn(kind, 0xffffffff, 0, 0);
            // Checks both directions at once: a missing kind must give null, and a kind that is
            // there must give a unit.
            EXPECT_EQ(unit == nullptr, missing) << kind;
            EXPECT_EQ(enemies.getKindName(kind).empty(), missing) << kind;
        }
        // One second with every remaining kind on the field, to show that update() copes when
        // other kinds have no prototype.
        for (int i = 0; i < 60; ++i)
            enemies.update(1.0f / 60.0f);
    }
    // An id out of the kinds' range registers nothing, like an absent one.
    for (const char* id : {"10", "-2", "", "car"}) {
        std::string text = kUnits;
        const std::string from = "<car internal_id=\"2\"";
        text.replace(text.find(from), from.size(), std::string("<car internal_id=\"") + id + "\"");
        setUnits(text);
        m_resources.reset();
        m_resources = std::make_unique<Engine::cResourceManager>();
        cEnemyManager enemies(&m_host);
        EXPECT_EQ(cEnemyManager::findUnitKind("car"), -1) << id;
        EXPECT_EQ(enemies.spawn(UNIT_CAR, 0xffffffff, 0, 0), nullptr) << id;
        // The truck must still spawn: an unusable id costs the car its place but doesn't refuse
        // the file.
        EXPECT_NE(enemies.spawn(UNIT_TRUCK, 0xffffffff, 0, 0), nullptr) << id;
    }
}

TEST_F(EnemyTest, ShootPeriodOfZeroLetsEveryUnitFire)
{
    std::string text = kUnits;
    // 16 is the length of the attribute being replaced. With a period of 3 the second and third
    // bombers would be unarmed; with 0 all three may shoot.
    text.replace(text.find("shoot_period=\"3\""), 16, "shoot_period=\"0\"");
    setUnits(text);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(manager().spawn(UNIT_BOMBER, 0xffffffff, 0, 0)->getCannons()[0]->mayShoot()) << i;
}

TEST_F(EnemyTest, WalksItsPathAtItsSpeedAndSlowsAsTold)
{
    cEnemyBase* soldier = manager().spawn(UNIT_SOLDIER, 0xffffffff, 0, 0);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->getPosition().x, 0.0f);
    step(60);
    // The soldier walks 30 samples a second, so 60 steps bring it to 30.
    EXPECT_NEAR(soldier->getDistance(), 30.0f, 1e-3f);
    Vector2 onPath;
    ASSERT_TRUE(m_path->getPosition(soldier->getDistance(), onPath));
    EXPECT_EQ(soldier->getPosition(), onPath);
    EXPECT_NEAR(soldier->getAngle(), 0.0f, 1e-3f);

    // The factor multiplies the speed, so the smaller one is the stronger slow. At 0.5 the next
    // second adds 15 and ends at 45; had 0.7 replaced it, the second would have added 21.
    soldier->applySlow(0.5f, 2.0f);
    soldier->applySlow(0.7f, 5.0f); // weaker: ignored
    step(60);
    EXPECT_NEAR(soldier->getDistance(), 45.0f, 1e-2f);
    soldier->applySlow(0.5f, 1.0f); // as strong: restarts with its own time
    step(120);
    // One second slowed adds 15, then one at full speed adds 30, which makes 90. The wider
    // tolerance leaves room for the slow ending a step earlier or later.
    EXPECT_NEAR(soldier->getDistance(), 45.0f + 15.0f + 30.0f, 0.3f);
    ASSERT_TRUE(m_path->getPosition(soldier->getDistance() + 30.0f, onPath));
    EXPECT_EQ(soldier->getPosition(30.0f), onPath) << "look-ahead on the path";
}

TEST_F(EnemyTest, DamageByKindFactorAndFire)
{
    cEnemyBase* truck = manager().spawn(UNIT_TRUCK, 0xffffffff, 0, 0);
    truck->hit(10.0f, HIT_PROJECTILE);
    // The truck starts with 40 health, so 30 is left, and 30 / 40 is 75 percent.
    EXPECT_FLOAT_EQ(truck->getHealth(), 30.0f);
    EXPECT_EQ(truck->getHealthPercent(), 75);

    truck->applyDamageFactor(0.5f, 3.0f);
    truck->applyDamageFactor(0.8f, 9.0f); // a weaker factor never replaces a running one
    truck->applyDamageFactor(0.0f, 9.0f); // would divide by zero: not taken
    truck->hit(5.0f, HIT_PROJECTILE);
    // Damage is divided by the factor: 5 / 0.5 takes 10 from 30. With 0.8 in its place the hit
    // would have taken 6.25.
    EXPECT_FLOAT_EQ(truck->getHealth(), 20.0f);
    // 180 steps are exactly the 3 seconds of the factor; one more makes sure rounding can't leave
    // it running. The next hit then takes a plain 5.
    step(181);
    truck->hit(5.0f, HIT_PROJECTILE);
    EXPECT_FLOAT_EQ(truck->getHealth(), 15.0f) << "the factor ran out after 3 seconds";

    EXPECT_FALSE(truck->isBurning());
    truck->hit(1.0f, HIT_FIRE);
    EXPECT_TRUE(truck->isBurning());
    step(120);
    // The fire hit itself takes 1 from 15, and two seconds of burning at 0.5 take another 1.
    EXPECT_NEAR(truck->getHealth(), 13.0f, 1e-3f) << "burning costs 0.5 health a second";
}

TEST_F(EnemyTest, DeathPaysMoneyOnceAndLeavesNoTarget)
{
    cEnemyBase* car = manager().spawn(UNIT_CAR, 0xffffffff, 0, 0);
    // The fourth factor scales the money. The others are 1, so the maximum health stays at 30.
    car->applyWaveFactors({1.0f, 1.0f, 1.0f, 1.5f, 1.0f, 1.0f});
    EXPECT_FLOAT_EQ(car->getMaxHealth(), 30.0f);
    EXPECT_EQ(car->getMoney(), 9u) << "6 x 1.5, rounded";
    const int destroyed = m_state->m_unitsDestroyed;

    // Leaves 1 health. The next hit kills, and the one after it must not pay or count a second
    // time.
    car->hit(29.0f, HIT_PROJECTILE);
    EXPECT_TRUE(car->isAlive());
    car->hit(5.0f, HIT_PROJECTILE);
    car->hit(5.0f, HIT_PROJECTILE); // already dead: ignored
    EXPECT_FALSE(car->isAlive());
    // The 9 are added to the 100 the player had.
    EXPECT_EQ(m_state->getMoney(), 109);
    EXPECT_EQ(m_state->m_unitsDestroyed, destroyed + 1);
    EXPECT_EQ(m_host.moneyShown, std::vector<int>{9});
    EXPECT_EQ(m_host.count("explode_unit_ground"), 1);
    // The destroyed car is still near the point, but a dead unit is no target even before the next
    // step removes it.
    EXPECT_EQ(manager().findTarget(car->getPosition(), 100.0f, nullptr, nullptr), nullptr);
    step(1);
    // From here on the pointer is only compared, not followed, because the unit has left the list.
    EXPECT_FALSE(listed(car));
    EXPECT_EQ(m_host.removed, std::vector<const cEnemyBase*>{car}) << "told before it goes";

    // Money is never lowered by a weak group.
    cEnemyBase* other = manager().spawn(UNIT_CAR, 0xffffffff, 0, 0);
    other->applyWaveFactors({1.0f, 1.0f, 1.0f, 0.5f, 1.0f, 1.0f});
    // 6 x 0.5 would be 3; the factor is not used to go below the prototype's 6.
    EXPECT_EQ(other->getMoney(), 6u);
}

TEST_F(EnemyTest, ReachingTheEndCostsOneLifeOnce)
{
    // Distances along the path are counted in samples, so the sample count marks its end.
    const float end = float(m_path->getSampleCount());
    // 10 samples at 30 a second take 20 steps; the 30 steps below leave a margin.
    cEnemyBase* soldier = manager().spawn(UNIT_SOLDIER, 0xffffffff, 0, end - 10.0f);
    step(30);
    EXPECT_FALSE(listed(soldier));
    EXPECT_EQ(m_state->m_lives, 19);
    EXPECT_EQ(m_host.baseUpdates, 1);
    EXPECT_EQ(m_host.count("lost_life"), 1);

    // Put down past the end: the placing step finds the end; the life is
    // still taken once and reported at the first step.
    manager().spawn(UNIT_SOLDIER, 0xffffffff, 0, end + 100.0f);
    // Checked before any step: spawn() itself has already taken the life, while the host's base
    // update follows with the first step. Five steps later the count must still be 18.
    EXPECT_EQ(m_state->m_lives, 18);
    step(5);
    EXPECT_EQ(m_state->m_lives, 18);
    EXPECT_EQ(m_host.baseUpdates, 2);
    EXPECT_EQ(manager().getEnemyCount(), 0);
    EXPECT_EQ(m_host.removed.size(), 2u);
    manager().spawn(UNIT_SOLDIER, 0xffffffff, 0, 0);
    manager().clear();
    EXPECT_EQ(m_host.removed.size(), 3u) << "clearing tells of every unit";

    // Without damage: the sound, no life.
    manager().spawn(UNIT_AIRSHIP, 0xffffffff, 0, end - 1.0f);
    // The airship raises the sound count to 3, after the two soldiers, but takes no life, so the
    // host gets no further base update.
    step(10);
    EXPECT_EQ(m_state->m_lives, 18);
    EXPECT_EQ(m_host.count("lost_life"), 3);
    EXPECT_EQ(m_host.baseUpdates, 2);

    // No lives left: none taken below 0.
    m_state->m_lives = 0;
    manager().spawn(UNIT_SOLDIER, 0xffffffff, 0, end - 1.0f);
    step(10);
    EXPECT_EQ(m_state->m_lives, 0);
}

TEST_F(EnemyTest, AUnitWithoutAPathGoesAtItsFirstStep)
{
    // There is no path 7. spawn() still returns a unit; the first step logs the error and drops
    // it, and no life is lost for it.
    cEnemyBase* lost = manager().spawn(UNIT_SOLDIER, 0xffffffff, 7, 0);
    ASSERT_NE(lost, nullptr);
    step(1);
    EXPECT_EQ(manager().getEnemyCount(), 0);
    EXPECT_TRUE(logged("(EE) Incorrect enemy (type 0) path!"));
    EXPECT_EQ(m_state->m_lives, 20);
}

// A fixture of units at known places on the road, and a tower node whose hit
// coefficients say which kinds it may shoot.
TEST_F(EnemyTest, TargetsTheUnitWithTheLeastPathLeft)
{
    // The distances given to spawn() decide who has the least path left. The setPosition() calls
    // then place the units by hand, so range and priority can be tested apart from each other.
    cEnemyManager& enemies = manager();
    cEnemyBase* near = enemies.spawn(UNIT_SOLDIER, 0xffffffff, 0, 100); // radius 6
    cEnemyBase* ahead = enemies.spawn(UNIT_SOLDIER, 0xffffffff, 0, 400);
    cEnemyBase* twin = enemies.spawn(UNIT_SOLDIER, 0xffffffff, 0, 400);
    cEnemyBase* plane = enemies.spawn(UNIT_FIGHTER, 0xffffffff, 0, 900); // radius 12
    near->setPosition({100, 100});
    ahead->setPosition({200, 100});
    twin->setPosition({200, 100});
    plane->setPosition({300, 100});

    Engine::cXML groundOnly;
    std::string error;
    // One coefficient for each kind, in kind order. The zeros at 6, 7 and 8 stand for the fighter,
    // airship and bomber.
    const std::string node = R"(<t hit_coefficient="1 1 1 1 1 1 0 0 0 1"/>)";
    ASSERT_TRUE(groundOnly.parseBuffer(node.data(), node.size(), error));
    cNode ground(&groundOnly, nullptr, 0, 1.0f, 1.0f);
    ASSERT_EQ(ground.getHitCoefficient(UNIT_FIGHTER), 0.0f);

    const Vector2 tower(0, 100);
    // A unit is in range when its distance is less than range plus its own radius. The soldier at
    // distance 100 with radius 6 is out at 94, since 94 + 6 is exactly 100, and in at 94.01. At
    // 200 the pair at distance 200 is in, but the plane at 300 with radius 12 is not; at 300 the
    // plane is in and wins.
    struct {
        const char* what;
        float range;
        const cNode* node;
        cEnemyBase* expected;
    } cases[] = {
        {"nothing in range", 90.0f, nullptr, nullptr},
        {"exactly range + radius is out", 94.0f, nullptr, nullptr},
        {"just inside range + radius", 94.01f, nullptr, near},
        {"further along wins; equal keys go to the oldest", 200.0f, nullptr, ahead},
        {"the plane has the least path left", 300.0f, nullptr, plane},
        {"a kind with coefficient 0 is never taken", 300.0f, &ground, ahead},
    };
    for (const auto& c : cases)
        EXPECT_EQ(enemies.findTarget(tower, c.range, c.node, nullptr), c.expected) << c.what;

    // With the first of the equal pair excluded the second is taken; with both excluded the choice
    // falls back to the unit further behind on the path.
    cEnemyManager::tUnitList taken{ahead};
    EXPECT_EQ(enemies.findTarget(tower, 200.0f, nullptr, &taken), twin) << "excluded units are skipped";
    taken.push_back(twin);
    EXPECT_EQ(enemies.findTarget(tower, 200.0f, nullptr, &taken), near);
}

TEST_F(EnemyTest, GodHandTakesTheNearestUnitWithinThirtyPixels)
{
    cEnemyManager& enemies = manager();
    cEnemyBase* a = enemies.spawn(UNIT_SOLDIER, 0xffffffff, 0, 100);
    cEnemyBase* b = enemies.spawn(UNIT_TRUCK, 0xffffffff, 0, 160);
    enemies.setPickMode(true);
    m_host.press = true;
    // 20 pixels from the truck, inside the limit of 30.
    m_host.pressPoint = b->getPosition() + Vector2(0, 20);
    step(1);
    m_host.press = false;
    EXPECT_TRUE(a->isAlive());
    EXPECT_FALSE(b->isAlive());
    EXPECT_EQ(m_host.count("ras_god_technika"), 1);
    EXPECT_GT(m_host.consumed, 0);

    m_host.press = true;
    // No unit is within 30 pixels of this point, so the miss sound plays and the soldier lives.
    m_host.pressPoint = {900, 400};
    step(1);
    EXPECT_EQ(m_host.count("ras_god_loose"), 1);
    EXPECT_TRUE(a->isAlive());
}

TEST_F(EnemyTest, MovementSoundsFollowTheUnitsOnTheField)
{
    cEnemyBase* soldier = manager().spawn(UNIT_SOLDIER, 0xffffffff, 0, 0);
    // Three steps, so a loop started again in each step would show up as a count of 3.
    step(3);
    EXPECT_EQ(m_host.count("unit_soldier_step (loop)"), 1) << "started once, kept while soldiers walk";
    // The only soldier dies, and with no soldiers left walking the loop has to stop.
    soldier->hit(100.0f, HIT_PROJECTILE);
    step(1);
    EXPECT_EQ(m_host.count("stop"), 1);
}

TEST_F(EnemyTest, PrizeBoxMarksItsBitAndStoresTheMask)
{
    cEnemyBase* box = manager().spawn(UNIT_PRIZE_BOX, 0xffffffff, 0, 0);
    // The order is the number of the bit in the mask: 1 << 3 is 8.
    box->setOrder(3);
    box->hit(100.0f, HIT_PROJECTILE);
    step(1);
    EXPECT_TRUE(cEnemyManager::s_prizeBoxTaken);
    // This flag is static and outlives the fixture, so it is put back by hand for the tests that
    // follow.
    cEnemyManager::s_prizeBoxTaken = false;
    EXPECT_EQ(m_state->m_prizeBoxMask & 8, 8);
    EXPECT_EQ(m_host.prizeBoxesTaken, 1);
    // The mask is stored under a key made for the current world, so each world keeps its own
    // boxes.
    EXPECT_EQ(m_state->getInt(formatProfileKey(KEY_PRIZE_BOX_STATE, m_state->getCurrentWorldNumber()), 0) & 8, 8);
}

TEST_F(EnemyTest, TheThousandthSoldierRaisesItsNotificationAndTheCountIsKept)
{
    // The three deaths take the count to 999, 1000 and 1001. Only the middle one may raise
    // notification 12, which the exact comparison of the list checks.
    m_state->setInt(getProfileKey(KEY_ENEMY_SOLDIERS_DIED), 998);
    for (int i = 0; i < 3; ++i) {
        manager().spawn(UNIT_SOLDIER, 0xffffffff, 0, 0)->hit(100.0f, HIT_PROJECTILE);
        step(1);
    }
    EXPECT_EQ(m_host.notifications, std::vector<int>{12});
    // The count is read from the profile after the manager is gone, so it must have been written
    // by the time the manager is destroyed.
    m_manager.reset();
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_ENEMY_SOLDIERS_DIED), 0), 1001);
}

// The same seed gives the same side offsets, hits and outcome.
TEST_F(EnemyTest, RunsAreDeterministicForASeed)
{
    std::string text = kUnits;
    // The search text includes self_radius to find the soldier's entry, but only the first 18
    // characters, the deviation itself, are replaced. With a deviation of 0 the side offsets would
    // not depend on the seed.
    text.replace(text.find("path_deviation=\"0\" self_radius=\"6\""), 18, "path_deviation=\"8\"");
    setUnits(text);
    // Each run starts with the same seed, the same lives and its own manager. The trace holds
    // three numbers for each unit still on the field, and then the unit count.
    auto run = [this]() {
        Engine::randomRaw(777);
        m_state->m_lives = 20;
        cEnemyManager enemies(&m_host);
        std::vector<float> trace;
        for (int i = 0; i < 5; ++i)
            enemies.spawn(UNIT_SOLDIER, 0xffffffff, 0, float(i * 40));
        for (int s = 0; s < 600; ++s) {
            enemies.update(1.0f / 60.0f);
            // Hits fall at steps 0, 100 and so on up to 500. Each living unit draws one random
            // number in list order, so a change in the order of units or draws shows up in the
            // trace.
            if (s % 100 == 0)
                for (cEnemyBase* unit : enemies.getEnemies())
                    if (unit->isAlive())
                        unit->hit(Engine::randomFloat(0.0f, 3.0f), HIT_PROJECTILE);
        }
        for (cEnemyBase* unit : enemies.getEnemies()) {
            trace.push_back(unit->getPosition().x);
            trace.push_back(unit->getPosition().y);
            trace.push_back(unit->getHealth());
        }
        trace.push_back(float(enemies.getEnemyCount()));
        return trace;
    };
    const std::vector<float> first = run();
    // Compared exactly, without a tolerance: the same seed has to repeat every bit of the
    // arithmetic.
    EXPECT_EQ(first, run());
    // A trace of length 1 would hold the count alone, and two runs with an empty field would agree
    // without proving much.
    EXPECT_GT(first.size(), 1u);
}

} // namespace
} // namespace enemytest
