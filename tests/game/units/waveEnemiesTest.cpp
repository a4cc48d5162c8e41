// Waves sending real units through the enemy manager.
#include "game/enemyFixture.h"

#include "game/units/cEnemyWaveHost.h"
#include "game/world/cMissionManager.h"
#include "game/world/cWave.h"

#include "cXML.h"

namespace {

// The base fixture supplies what both tests lean on: manager() for the real enemy manager,
// setUnits() to swap the units text, and m_log for captured lines.
class WaveEnemiesTest : public enemytest::EnemyTest {};

TEST_F(WaveEnemiesTest, GroupsSpawnUnitsWithTheirOrderAndFactors)
{
    // The host answers the wave reader's questions from the manager's units. An id it does not
    // know gives -1, which is how "dragon" is told from a real kind below.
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
    // The result is the number of groups kept. "dragon" has kind -1, so its group is dropped whole
    // and its five units never count.
    ASSERT_EQ(wave->load(node, &host), 2);
    cMissionManager mission;
    mission.setHost(&host);
    mission.addWave(std::move(wave));
    mission.startWave(0);
    // Starting a wave puts nobody on the field; units come out of the update calls that follow.
    EXPECT_TRUE(host.hasUnits() == false);
    // 90 steps of 1/60 s make 1.5 s. Soldiers are due at 0 and 1 s and the fighter at 1 s, so all
    // three are out with half a second to spare for rounding.
    for (int i = 0; i < 90; ++i)
        mission.update(1.0f / 60.0f);
    ASSERT_EQ(manager().getEnemyCount(), 3);
    // The fighter waits a second, so the front of the list is a soldier of the first group, the
    // one with order 4 and health factor 2.
    const cEnemyBase* first = manager().getEnemies().front();
    EXPECT_EQ(first->getKind(), 0);
    EXPECT_EQ(first->getOrder(), 4);
    EXPECT_FLOAT_EQ(first->getMaxHealth(), 20.0f) << "health 10 times the group's factor 2";
    EXPECT_TRUE(host.hasUnits());
}

// A mission whose units file lacks some kinds still sends the kinds it has;
// each group of a missing kind is dropped with one line naming it.
TEST_F(WaveEnemiesTest, GroupsOfKindsTheUnitsFileLacksAreDroppedAndTheRestSent)
{
    std::string units = enemytest::kUnits;
    for (const char* tag : {"<prize ", "<fighter "}) {
        const size_t from = units.find(tag);
        // The prize element closes itself, so the cut ends after "/>". The fighter element has a
        // body, so the cut runs past its closing tag, which is 10 characters long.
        const size_t to = tag == std::string("<prize ") ? units.find("/>", from) + 2 : units.find("</fighter>") + 10;
        units.erase(from, to - from);
    }
    setUnits(units);
    cEnemyWaveHost host(&manager());
    ASSERT_TRUE(manager().isLoaded());

    const std::string text = R"(<wave><enemies>
        <g enemy_id="soldier" count="3" delta_time="1"/>
        <h enemy_id="prize" count="1"/>
        <i enemy_id="fighter" count="2"/>
        <j enemy_id="truck" count="1" start_time="1"/>
    </enemies></wave>)";
    Engine::cXML node(text.c_str(), text.size());
    auto wave = std::make_unique<cWave>();
    // Dropping the earlier lines leaves just those of the load below to be counted.
    m_log.clear();
    ASSERT_EQ(wave->load(node, &host, "game/level.xml"), 2);
    for (const char* id : {"prize", "fighter"}) {
        int lines = 0;
        // Each match adds 1. The fighter group asks for two units but must still give a single
        // line, because the report is made per group.
        for (const std::string& line : m_log)
            lines += line.find("(EE) game/level.xml: enemy group \"" + std::string(id) + "\"") != std::string::npos;
        EXPECT_EQ(lines, 1) << id;
    }
    cMissionManager mission;
    mission.setHost(&host);
    mission.addWave(std::move(wave));
    mission.startWave(0);
    // 200 steps are about 3.3 s, past the last soldier at 2 s and the truck at 1 s.
    for (int i = 0; i < 200; ++i)
        mission.update(1.0f / 60.0f);
    int soldiers = 0, trucks = 0;
    for (const cEnemyBase* unit : manager().getEnemies()) {
        soldiers += unit->getKind() == UNIT_SOLDIER;
        trucks += unit->getKind() == UNIT_TRUCK;
    }
    EXPECT_EQ(soldiers, 3);
    EXPECT_EQ(trucks, 1);
}

} // namespace
