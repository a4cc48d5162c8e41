// Waves sending real units through the enemy manager.
#include "game/enemyFixture.h"

#include "game/units/cEnemyWaveHost.h"
#include "game/world/cMissionManager.h"
#include "game/world/cWave.h"

#include "cXML.h"

namespace {

class WaveEnemiesTest : public enemytest::EnemyTest {};

TEST_F(WaveEnemiesTest, GroupsSpawnUnitsWithTheirOrderAndFactors)
{
    cEnemyWaveHost host(&manager());
    EXPECT_EQ(host.getUnitKind("soldier"), 0);
    EXPECT_EQ(host.getUnitKind("dragon"), -1);
    EXPECT_EQ(host.getUnitId(6), "fighter");
    EXPECT_EQ(host.getMovementClass(6), 2);

    const std::string text = R"(<wave><enemies>
        <g enemy_id="soldier" count="2" delta_time="1" order="4" factor_health="2"/>
        <h enemy_id="fighter" count="1" start_time="1"/>
        <i enemy_id="dragon" count="5"/>
    </enemies></wave>)";
    Engine::cXML node(text.c_str(), text.size());
    auto wave = std::make_unique<cWave>();
    ASSERT_EQ(wave->load(node, &host), 2);
    cMissionManager mission;
    mission.setHost(&host);
    mission.addWave(std::move(wave));
    mission.startWave(0);
    EXPECT_TRUE(host.hasUnits() == false);
    for (int i = 0; i < 90; ++i)
        mission.update(1.0f / 60.0f);
    ASSERT_EQ(manager().getEnemyCount(), 3);
    const cEnemyBase* first = manager().getEnemies().front();
    EXPECT_EQ(first->getKind(), 0);
    EXPECT_EQ(first->getOrder(), 4);
    EXPECT_FLOAT_EQ(first->getMaxHealth(), 20.0f) << "health 10 times the group's factor 2";
    EXPECT_TRUE(host.hasUnits());
}

} // namespace
