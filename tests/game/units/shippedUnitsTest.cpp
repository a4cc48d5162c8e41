// The shipped units file: every kind there, under the ids the levels use,
// and every unit of it walks its road, fights and dies in a mission.
#include "game/enemyFixture.h"

#include <fstream>
#include <set>
#include <sstream>

namespace enemytest {
namespace {

class ShippedUnitsTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        std::ifstream file(QM_SOURCE_DIR "/data/game/units.xml", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_FALSE(text.str().empty());
        setUnits(text.str());
        // A long winding road, so that even the slowest unit is on it a while.
        m_road = std::make_unique<cPath>();
        for (int i = 0; i <= 8; ++i)
            m_road->addPoint({float(i * 100), float(i % 2 ? 160 : 100)});
        m_road->build();
        m_host.paths[0] = m_road.get();
    }

    std::unique_ptr<cPath> m_road;
};

TEST_F(ShippedUnitsTest, EveryKindUnderTheIdsTheLevelsUse)
{
    cEnemyManager& enemies = manager();
    ASSERT_TRUE(enemies.isLoaded());
    const char* const ids[10] = {"soldier", "truck",   "car",     "tank_light", "tank_heavy",
                                 "troop_carrier", "fighter", "airship", "bomber", "prize_box"};
    const int classes[10] = {0, 1, 1, 1, 1, 1, 2, 2, 2, 1};
    for (int kind = 0; kind < 10; ++kind) {
        EXPECT_EQ(enemies.getKindName(kind), ids[kind]) << kind;
        EXPECT_EQ(enemies.getMovementClass(kind), classes[kind]) << kind;
    }
    for (const std::string& line : m_log)
        EXPECT_EQ(line.rfind("(EE) Units", 0), std::string::npos) << line;
}

// Each kind in a group of four on a road past a tower: the armed ones fire
// at it, the tower destroys the two in front (they pay their money, carriers
// send their troops), and the rest reach the end, costing a life each unless
// they carry no damage.
TEST_F(ShippedUnitsTest, EveryKindWalksFightsAndDies)
{
    sFakeTower tower{{400, 200}, 24.0f, 100};
    m_host.towers.push_back(&tower);
    const std::set<int> armed = {0, 2, 3, 4, 5, 6, 8};

    for (int kind = 0; kind < 10; ++kind) {
        SCOPED_TRACE(kind);
        m_manager.reset();
        m_host.shots.clear();
        m_state->m_lives = 100;
        m_state->setMoney(0);
        cEnemyManager& enemies = manager();
        std::vector<cEnemyBase*> group;
        for (int i = 0; i < 4; ++i)
            group.push_back(enemies.spawn(kind, 0xffffffff, 0, float(i * 40)));
        ASSERT_EQ(group.size(), 4u);

        // The two in front fall to the tower once they are near it (and, for
        // an armed kind, once the group has fired); the others walk on.
        const bool mustFireFirst = armed.count(kind) > 0;
        int killed = 0;
        for (int s = 0; s < 60 * 300 && enemies.getEnemyCount() > 0; ++s) {
            enemies.update(1.0f / 60.0f);
            for (size_t i = 2; i < 4; ++i) {
                cEnemyBase*& unit = group[i];
                if (!unit || !listed(unit) || !unit->isAlive() || (unit->getPosition() - tower.position).length() > 150.0f)
                    continue;
                if (mustFireFirst && m_host.shots.empty())
                    continue;
                unit->hit(unit->getHealth() + 1.0f, HIT_PROJECTILE);
                unit = nullptr;
                ++killed;
            }
        }
        EXPECT_EQ(enemies.getEnemyCount(), 0) << "everything left the field";
        EXPECT_EQ(killed, 2);
        if (armed.count(kind))
            EXPECT_FALSE(m_host.shots.empty()) << "its guns fired at the tower";
        else
            EXPECT_TRUE(m_host.shots.empty());
        if (kind != UNIT_PRIZE_BOX) {
            EXPECT_GT(m_state->getMoney(), 0) << "destroyed units paid";
        }
        const bool harmless = kind == UNIT_PRIZE_BOX;
        // Carriers' troops walk on to the end too.
        const int leaked = kind == UNIT_TROOP_CARRIER ? 2 + 2 * 4 : 2;
        EXPECT_EQ(m_state->m_lives, harmless ? 100 : 100 - leaked);
    }
}

} // namespace
} // namespace enemytest
