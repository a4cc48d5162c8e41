// Towers of the shipped data defending a straight road, headless: every tower
// kind stops the enemies it is made for, frost slows the road, and enemy fire
// destroys a tower that cannot answer it.
#include "game/towers/cBulletsManager.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowerHost.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/units/cEnemyBase.h"
#include "game/units/cEnemyManager.h"
#include "game/units/iEnemyHost.h"
#include "game/world/cPath.h"

#include "cFileManager.h"
#include "cResourceManager.h"
#include "cXML.h"
#include "log.h"
#include "mathUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One unit of every kind, plain, with the numbers of a middle wave.
const char kUnits[] = R"(<root><units>
  <soldier internal_id="0" kind="0" speed="60" health="60" money="5" path_deviation="0" self_radius="6"/>
  <truck internal_id="1" kind="1" speed="70" health="180" money="8" path_deviation="0" self_radius="12"/>
  <car internal_id="2" kind="1" speed="140" health="90" money="6" path_deviation="0" self_radius="10"/>
  <tank_light internal_id="3" kind="1" speed="50" health="360" money="12" path_deviation="0" self_radius="14"/>
  <tank_heavy internal_id="4" kind="1" speed="34" health="900" money="20" path_deviation="0" self_radius="16">
    <cannons><gun attack_speed="0.5" attack_radius="90" rotation_speed="90" bullet_name="enemy_shell"/></cannons>
  </tank_heavy>
  <carrier internal_id="5" kind="1" speed="46" health="480" money="10" path_deviation="0" self_radius="14"/>
  <fighter internal_id="6" kind="2" speed="90" health="200" money="9" path_deviation="0" self_radius="12"/>
  <airship internal_id="7" kind="2" speed="26" health="1400" money="30" path_deviation="0" self_radius="20"/>
  <bomber internal_id="8" kind="2" speed="60" health="560" money="15" path_deviation="0" self_radius="16"/>
  <prize internal_id="9" kind="1" speed="50" health="60" money="0" path_deviation="0" self_radius="10"/>
</units></root>)";

constexpr float kStep = 1.0f / 60.0f;

// Indexes of the tower tree's roots, passed by build() to getRoot() and to the tower itself.
enum { kMachineGun = 0, kCannon = 1, kFrost = 2, kAntiAir = 3 };
// These match the internal_id values in kUnits, so a change there has to be made here too.
enum { kSoldier = 0, kTruck = 1, kHeavyTank = 4, kFighter = 6 };

// The mission around the units: one road, the built towers, the projectiles.
class Mission : public iEnemyHost {
public:
    cPath road;
    std::vector<cTowerBase*>* towers = nullptr;
    cBulletsManager* bullets = nullptr;
    int lifeLost = 0;

    // Road 0 is the one road; any other id gets null.
    cPath* findPath(int id) override { return id == 0 ? &road : nullptr; }
    // Counts units that reach the end of the road; attack() reads the difference.
    void updateBaseState() override { ++lifeLost; }
    cTowerBase* findTowerNear(const Vector2& point, float range) override
    {
        cTowerBase* found = nullptr;
        float r = range;
        for (cTowerBase* tower : *towers) {
            const float d = (tower->getPosition() - point).length();
            // Reach is measured to the tower's edge, not its centre: with a range of 90 and a
            // radius of 10, a tower centred 95 away still counts, as 10 + 90 > 95.
            if (tower->getRadius() + r > d) {
                found = tower;
                r = d;
            }
        }
        return found;
    }
    bool describeTower(const cTowerBase* tower, sTowerTarget& out) override
    {
        // The pointer is looked up by address before it is used, so an enemy may ask about a tower
        // that has already fallen. It then gets false, and out stays as it was.
        if (std::find(towers->begin(), towers->end(), tower) == towers->end())
            return false;
        out.position = tower->getPosition();
        out.radius = tower->getRadius();
        out.healthPercent = tower->getHealthPercent();
        return true;
    }
    bool hasBullet(const std::string& name) override { return bullets->hasPrototype(name); }
    float createBullet(const std::string& name, const Vector2& start, const Vector2& target, float multiplier) override
    {
        return bullets->createBullet(name, start, target, multiplier);
    }
    // Passes the news on so that projectiles in flight stop aiming at a unit that is gone.
    void onEnemyRemoved(const cEnemyBase* unit) override { bullets->onEnemyRemoved(unit); }
};

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp() writes the final name over the X characters, so this must be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/qm-battle-XXXXXX";
        m_user = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", m_user.c_str(), 1);
        m_previousSink = Engine::setLogSink([](std::string_view, std::string_view) {});
        m_files = std::make_unique<Engine::cFileManager>(std::wstring(QM_SOURCE_DIR L"/"), "pack");
        m_resources = std::make_unique<Engine::cResourceManager>();
        Engine::randomRaw(7);

        m_tree = std::make_unique<cTowersHierarchy>(false);
        // A level road at y = 300, 900 units long; the towers' distances from it in the tests
        // follow from their y alone.
        m_mission.road.addPoint(Vector2(-50, 300));
        m_mission.road.addPoint(Vector2(400, 300));
        m_mission.road.addPoint(Vector2(850, 300));
        m_mission.road.build();
        // The mission gets the address of the list, not a copy, so it sees towers as they are
        // built and destroyed.
        m_mission.towers = &m_built;
        // The projectile manager needs the tower host and the host needs both managers, so the
        // host starts with null pointers and is completed further down, before the first step.
        m_bullets = std::make_unique<cBulletsManager>(&m_towerHost);
        m_mission.bullets = m_bullets.get();
        // The size leaves out the terminating zero of the literal.
        m_units = std::make_unique<Engine::cXML>(kUnits, sizeof kUnits - 1);
        m_enemies = std::make_unique<cEnemyManager>(&m_mission, m_units.get());
        m_towerHost.setEnemyManager(m_enemies.get());
        m_towerHost.setBulletsManager(m_bullets.get());
        // Hands out a copy of the list, so erasing from m_built cannot upset a caller that is
        // walking its own.
        m_towerHost.builtTowers = [this](std::vector<cTowerBase*>& out) { out = m_built; };
        m_towersDocument = m_resources->getXML("game/towers.xml");
    }
    void TearDown() override
    {
        // Users go before what they use. The enemy manager holds the mission, whose callbacks
        // reach the projectile manager, so it is destroyed first; towers go before the tree whose
        // nodes they were given.
        m_enemies.reset();
        m_bullets.reset();
        m_towers.clear();
        m_built.clear();
        m_tree.reset();
        m_resources.reset();
        m_files.reset();
        Engine::setLogSink(m_previousSink);
        fs::remove_all(m_user);
    }

    cTowerBase* build(int kind, Vector2 position, int level = 0)
    {
        // m_towers owns the tower until TearDown(), while m_built lists it just as long as it
        // stands. A pointer returned from here therefore stays valid after the tower has been
        // destroyed in play.
        m_towers.push_back(
            std::make_unique<cTowerBase>(m_towersDocument, kind, m_tree->getRoot(kind), &m_towerHost));
        cTowerBase* tower = m_towers.back().get();
        tower->setPosition(position);
        tower->setLevel(level);
        m_built.push_back(tower);
        return tower;
    }

    // Sends `count` units of a kind one second apart and plays until the road
    // is empty; answers how many got through.
    int attack(int kind, int count, float seconds = 120.0f)
    {
        // lifeLost runs on through the whole test, so the answer is a difference and attack() can
        // be called repeatedly.
        const int before = m_mission.lifeLost;
        float next = 0.0f;
        int sent = 0;
        for (float t = 0.0f; t < seconds; t += kStep) {
            if (sent < count && t >= next) {
                EXPECT_NE(m_enemies->spawn(kind, 0xffffffff, 0, 0.0f), nullptr);
                ++sent;
                next += 1.0f;
            }
            step();
            // Checking sent as well keeps the loop from ending in a gap between two units, when
            // the road is empty but more are due.
            if (sent == count && m_enemies->getEnemyCount() == 0)
                break;
        }
        // Reports a wave that was still on the road when the time ran out.
        EXPECT_EQ(m_enemies->getEnemyCount(), 0);
        return m_mission.lifeLost - before;
    }

    void step()
    {
        // The index moves on only when nothing was erased; after an erase the next tower has slid
        // into the same place.
        for (size_t i = 0; i < m_built.size();) {
            if (m_built[i]->update(kStep, true)) {
                // Destroyed: its place is free again.
                m_built.erase(m_built.begin() + long(i));
                ++m_destroyed;
            } else {
                ++i;
            }
        }
        m_enemies->update(kStep);
        m_bullets->update(kStep);
    }

    fs::path m_user;
    Engine::LogSink m_previousSink;
    std::unique_ptr<Engine::cFileManager> m_files;
    std::unique_ptr<Engine::cResourceManager> m_resources;
    std::unique_ptr<cTowersHierarchy> m_tree;
    Mission m_mission;
    cTowerHost m_towerHost{nullptr, nullptr};
    std::unique_ptr<cBulletsManager> m_bullets;
    std::unique_ptr<Engine::cXML> m_units;
    Engine::iXML* m_towersDocument = nullptr;
    std::unique_ptr<cEnemyManager> m_enemies;
    std::vector<std::unique_ptr<cTowerBase>> m_towers;
    std::vector<cTowerBase*> m_built;
    int m_destroyed = 0;
};

TEST_F(BattleTest, EveryTowerKindStopsTheEnemiesItIsMadeFor)
{
    ASSERT_NE(m_units, nullptr);
    ASSERT_NE(m_towersDocument, nullptr);
    ASSERT_TRUE(m_enemies->isLoaded());

    // Without towers everything gets through.
    EXPECT_EQ(attack(kSoldier, 3), 3);

    // Both stand 50 units from the road, on opposite sides. Towers stay for the later waves, so
    // each new kind joins those already built.
    build(kMachineGun, Vector2(300, 250));
    build(kMachineGun, Vector2(500, 350));
    EXPECT_EQ(attack(kSoldier, 6), 0);
    build(kAntiAir, Vector2(400, 250));
    build(kAntiAir, Vector2(600, 350));
    EXPECT_EQ(attack(kFighter, 4), 0);
    build(kCannon, Vector2(350, 360));
    build(kCannon, Vector2(550, 240));
    EXPECT_EQ(attack(kHeavyTank, 1), 0);
    EXPECT_EQ(m_destroyed, 0);
    // Winning is not enough: a tower without experience would have stood by while the others did
    // the work.
    for (cTowerBase* tower : m_built)
        EXPECT_GT(tower->getExperience(), 0.0f) << tower->getNode()->getTowerName();
}

TEST_F(BattleTest, FrostSlowsTheRoadSoOthersGetMoreShots)
{
    build(kFrost, Vector2(400, 260));
    // A truck crossing the frost tower's reach takes longer than without it.
    auto crossing = [this]() {
        cEnemyBase* truck = m_enemies->spawn(kTruck, 0xffffffff, 0, 0.0f);
        int steps = 0;
        // The cap is 7200 steps, two minutes of play, so a truck that never leaves cannot hang the
        // test.
        while (m_enemies->getEnemyCount() > 0 && steps < 60 * 120) {
            step();
            ++steps;
        }
        (void)truck;
        return steps;
    };
    const int slowed = crossing();
    // Takes the frost tower out of play without destroying the object, so the second truck drives
    // the same road unhindered.
    m_built.clear();
    const int free = crossing();
    EXPECT_GT(slowed, free);
}

TEST_F(BattleTest, EnemyFireDestroysATowerThatCannotAnswerIt)
{
    // Anti-air cannot aim at the ground: heavy tanks shell it to rubble.
    cTowerBase* tower = build(kAntiAir, Vector2(400, 330));
    // The tower is 30 units from the road, well within the tank gun's radius of 90. Up to six
    // tanks come one at a time, stopping early once the tower has fallen.
    for (int i = 0; i < 6 && !m_built.empty(); ++i)
        attack(kHeavyTank, 1);
    EXPECT_EQ(m_destroyed, 1);
    EXPECT_TRUE(m_built.empty());
    // Reading the fallen tower is allowed because m_towers still owns it.
    EXPECT_LE(tower->getHealth(), 0.0f);
}

} // namespace
