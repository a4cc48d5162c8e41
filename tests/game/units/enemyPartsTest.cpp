/*
 * Tests the parts that units carry: guns, the troop carrier and the aircraft part. Gun tests put a
 * fake tower on the stack and hand the host its address, then step the manager and read the shots
 * the host recorded; the tower has to live as long as the stepping goes on, and a change to it is
 * seen by the guns. Carrier tests follow the unit list from step to step to see when and where
 * troops appear. Times are counted in steps and turned into seconds with kStep.
 */
#include "game/enemyFixture.h"


#include <cmath>

namespace enemytest {
namespace {

constexpr float kStep = 1.0f / 60.0f;

TEST_F(EnemyTest, ShootPeriodArmsEveryNthUnitOfAKind)
{
    cEnemyManager& enemies = manager();
    std::vector<bool> armed;
    for (int i = 0; i < 7; ++i)
        armed.push_back(enemies.spawn(UNIT_BOMBER, 0xffffffff, 0, 0)->getCannons()[0]->mayShoot());
    // With a period of 3 the units numbered 0, 3 and 6 are armed, counting from the first spawned.
    EXPECT_EQ(armed, (std::vector<bool>{true, false, false, true, false, false, true}));
    // The seventh bomber was armed, so without a reset the next one would not be.
    enemies.clear();
    EXPECT_TRUE(enemies.spawn(UNIT_BOMBER, 0xffffffff, 0, 0)->getCannons()[0]->mayShoot()) << "counters reset";
}

// A gun turning half a circle at 90 degrees a second needs about 2 seconds
// before it may fire.
TEST_F(EnemyTest, GunTurnsAtItsRotationSpeed)
{
    cEnemyBase* tank = manager().spawn(UNIT_TANK_LIGHT, 0xffffffff, 0, 0);
    // The tank faces right and the tower stands 60 to its left, which makes a half turn: 180
    // degrees at 90 a second is 2 seconds.
    sFakeTower tower{tank->getPosition() + Vector2(-60, 0), 20.0f, 100};
    m_host.towers.push_back(&tower);
    tank->applySlow(0.0f, 100.0f); // keep it where it is
    int steps = 0;
    // The limit of 600 steps, ten seconds, ends the loop if the gun doesn't fire; the assertion
    // after it then reports the failure.
    while (m_host.shots.empty() && steps < 600) {
        step(1);
        ++steps;
    }
    ASSERT_FALSE(m_host.shots.empty());
    EXPECT_NEAR(steps * kStep, 2.0f, 0.05f);
    EXPECT_EQ(m_host.shots[0].name, "shell");
    EXPECT_EQ(m_host.count("fire_unit_tank_hit"), 1);
    const sShot& shot = m_host.shots[0];
    EXPECT_LE(std::fabs(shot.target.x - tower.position.x), 10.0f) << "aimed within the tower's radius";
    EXPECT_LE(std::fabs(shot.target.y - tower.position.y), 10.0f);
}

TEST_F(EnemyTest, GunFirePeriodFollowsTheGroupsAttackFactor)
{
    cEnemyBase* tank = manager().spawn(UNIT_TANK_LIGHT, 0xffffffff, 0, 0);
    // The second factor acts on the fire period, which comes to 0.75 seconds here. The third is
    // the hit power, passed on as the multiplier of each shot.
    tank->applyWaveFactors({1.0f, 1.5f, 2.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_FLOAT_EQ(tank->getCannons()[0]->getFirePeriod(), 0.75f);
    sFakeTower tower{tank->getPosition() + Vector2(50, 0), 20.0f, 100};
    m_host.towers.push_back(&tower);
    // A factor of 0 holds the tank in place for longer than the test runs, so neither the distance
    // nor the aim changes between shots.
    tank->applySlow(0.0f, 100.0f);
    std::vector<int> shotSteps;
    // Four seconds at one shot every 45 steps leave room for at least four shots.
    for (int s = 1; s <= 240; ++s) {
        const size_t before = m_host.shots.size();
        step(1);
        if (m_host.shots.size() > before)
            shotSteps.push_back(s);
    }
    ASSERT_GE(shotSteps.size(), 4u);
    for (size_t i = 1; i < shotSteps.size(); ++i)
        EXPECT_NEAR((shotSteps[i] - shotSteps[i - 1]) * kStep, 0.75f, 1.5f * kStep);
    EXPECT_FLOAT_EQ(m_host.shots[0].multiplier, 2.0f) << "the group's hit power";

    // A tower at 0 health is no target: the gun holds its fire.
    tower.healthPercent = 0;
    const size_t shots = m_host.shots.size();
    step(120);
    EXPECT_EQ(m_host.shots.size(), shots);
}

TEST_F(EnemyTest, NewTargetHaltsTheUnitForItsStopTime)
{
    cEnemyBase* tank = manager().spawn(UNIT_TANK_HEAVY, 0xffffffff, 0, 0);
    step(30);
    const float before = tank->getDistance();
    // Half a second at 15 samples a second.
    EXPECT_NEAR(before, 7.5f, 1e-3f) << "free road";
    sFakeTower tower{tank->getPosition() + Vector2(80, 0), 20.0f, 100};
    m_host.towers.push_back(&tower);
    step(30);
    EXPECT_LT(tank->getDistance() - before, 0.5f) << "standing while the stop time runs";
    EXPECT_TRUE(m_host.shots.empty());
    // 70 steps have now passed since the tower appeared, about 1.17 seconds. The gun was silent
    // after the first 30 and must have fired by now.
    step(40);
    ASSERT_FALSE(m_host.shots.empty()) << "fires once the stop time is over";
    const float firing = tank->getDistance();
    step(30);
    // 30 free steps would cover 7.5 samples; more than 5 shows that the tank doesn't halt again
    // for each shot at the same target.
    EXPECT_GT(tank->getDistance(), firing + 5.0f) << "moves on while it keeps firing";
}

TEST_F(EnemyTest, HolidayWorldsFireTheirOwnBulletWhenThereIsOne)
{
    m_host.holiday = 2;
    cEnemyBase* tank = manager().spawn(UNIT_TANK_LIGHT, 0xffffffff, 0, 0);
    EXPECT_EQ(tank->getCannons()[0]->getBulletName(), "feast2_shell");
    cEnemyBase* bomber = manager().spawn(UNIT_BOMBER, 0xffffffff, 0, 0);
    EXPECT_EQ(bomber->getCannons()[0]->getBulletName(), "bomb") << "no holiday bomb: the plain one";
}

// A carrier destroyed at distance d sends its three soldiers 0, 0.5 and 1.0
// seconds later, all from d, and goes when the third has left.
TEST_F(EnemyTest, CarrierReleasesItsTroopsWhereItFell)
{
    cEnemyBase* carrier = manager().spawn(UNIT_TROOP_CARRIER, 0xffffffff, 0, 200);
    // The first factor is the speed. A soldier's 30 doubled gives the 60 that the troops are
    // checked for below.
    carrier->applyWaveFactors({2.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    step(10);
    const float fell = carrier->getDistance();
    carrier->hit(1000.0f, HIT_PROJECTILE);
    EXPECT_FALSE(carrier->isAlive());
    EXPECT_EQ(carrier->getTroopCarrier().getCount(), 3);

    std::vector<int> releaseSteps;
    std::vector<cEnemyBase*> troops;
    // 80 steps are about 1.33 seconds, enough for the last release at 1.0. The loop ends early
    // once the carrier is gone.
    for (int s = 1; s <= 80 && listed(carrier); ++s) {
        step(1);
        for (cEnemyBase* unit : manager().getEnemies())
            if (unit != carrier && std::find(troops.begin(), troops.end(), unit) == troops.end()) {
                troops.push_back(unit);
                releaseSteps.push_back(s);
                // Put down where the carrier fell, then one step at 60 samples
                // a second in the walk that made it.
                EXPECT_NEAR(unit->getDistance(), fell + 1.0f, 0.01f) << "starts where the carrier fell";
                EXPECT_FLOAT_EQ(unit->getSpeed(), 60.0f) << "takes the carrier's group factors";
            }
    }
    ASSERT_EQ(releaseSteps.size(), 3u);
    EXPECT_EQ(releaseSteps[0], 1);
    EXPECT_NEAR((releaseSteps[1] - releaseSteps[0]) * kStep, 0.5f, 1.5f * kStep);
    EXPECT_NEAR((releaseSteps[2] - releaseSteps[0]) * kStep, 1.0f, 1.5f * kStep);
    EXPECT_FALSE(listed(carrier)) << "removed once the last troop left";
    for (cEnemyBase* troop : troops)
        EXPECT_EQ(troop->getKind(), UNIT_SOLDIER);
}

TEST_F(EnemyTest, CarrierKilledByAStrikeReleasesDeadTroops)
{
    cEnemyBase* carrier = manager().spawn(UNIT_TROOP_CARRIER, 0xffffffff, 0, 200);
    const int destroyed = m_state->m_unitsDestroyed;
    // Set before the hit, so the mark is already there when the carrier dies. The troops then come
    // out dead: they count as destroyed but don't stay on the field.
    carrier->setKilledByStrike(true);
    carrier->hit(1000000.0f, HIT_FIRE);
    step(90);
    EXPECT_EQ(manager().getEnemyCount(), 0);
    // The carrier and its three soldiers.
    EXPECT_EQ(m_state->m_unitsDestroyed, destroyed + 4);
}

// A carrier that burns down keeps its troops and its explosion: it is
// destroyed like any other, not dropped in the step it died.
TEST_F(EnemyTest, CarrierThatBurnsDownStillReleasesItsTroops)
{
    cEnemyBase* carrier = manager().spawn(UNIT_TROOP_CARRIER, 0xffffffff, 0, 200);
    // The hit sets the carrier on fire without killing it, so the burning has to take the rest,
    // and the death happens inside a step and not in a call to hit().
    carrier->hit(49.9f, HIT_FIRE);
    ASSERT_TRUE(carrier->isBurning());
    int soldiers = 0;
    for (int s = 0; s < 200; ++s) {
        step(1);
        // A flag, not a count: it becomes 1 once a soldier has been seen on the field.
        for (cEnemyBase* unit : manager().getEnemies())
            soldiers = std::max(soldiers, unit->getKind() == UNIT_SOLDIER ? 1 : 0);
    }
    EXPECT_FALSE(listed(carrier));
    EXPECT_EQ(soldiers, 1);
    // The three soldiers are still walking; the carrier itself has left.
    EXPECT_EQ(manager().getEnemyCount(), 3);
}

TEST_F(EnemyTest, AircraftFliesAboveItsShadow)
{
    cEnemyBase* fighter = manager().spawn(UNIT_FIGHTER, 0xffffffff, 0, 0);
    EXPECT_TRUE(fighter->getAircraft().isFlying());
    EXPECT_FLOAT_EQ(fighter->getAircraft().getAltitude(), 40.0f);
    EXPECT_FLOAT_EQ(fighter->getAircraft().getLowestAltitude(), 40.0f);
    EXPECT_EQ(fighter->getMovementClass(), MOVE_AIR);
    cEnemyBase* soldier = manager().spawn(UNIT_SOLDIER, 0xffffffff, 0, 0);
    // A ground unit answers getAircraft() too, so callers have to ask isFlying() to tell the two
    // apart.
    EXPECT_FALSE(soldier->getAircraft().isFlying());
}

} // namespace
} // namespace enemytest
