/*
 * Runs enemy units without a real mission around them. SetUp puts the units XML into an in-memory
 * file and lays one straight path, and the enemy manager, created on first use, gets the recording
 * host as its mission. Stepping the manager makes units query the host, which answers from fields
 * the test sets, and make requests, which it stores in lists and counters for the test to read.
 * TearDown takes the manager down before the state and resources.
 */
#pragma once

// A units file in memory, straight paths, a game state and a mission host
// that records what the units asked of it, for driving enemies headless.

#include "cProfile.h"
#include "cResourceManager.h"
#include "game/state/cGameState.h"
#include "game/units/cAircraft.h"
#include "game/units/cCannon.h"
#include "game/units/cEnemyBase.h"
#include "game/units/cEnemyManager.h"
#include "game/units/cTroopCarrier.h"
#include "game/units/iEnemyHost.h"
#include "game/world/cPath.h"
#include "log.h"
#include "mathUtils.h"
#include "support/memoryFileManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace enemytest {

// Every kind once, plain: speed 30 samples a second, no side offset. The
// tank's gun and the carrier's troops are what the part tests look at.
inline const char kUnits[] = R"(<root><units>
  <soldier internal_id="0" kind="0" speed="30" health="10" money="5" path_deviation="0" self_radius="6"/>
  <truck internal_id="1" kind="1" speed="30" health="40" money="8" path_deviation="0" self_radius="10"/>
  <car internal_id="2" kind="1" speed="60" health="20" money="6" path_deviation="0" self_radius="10"/>
  <tank_light internal_id="3" kind="1" speed="20" health="80" money="12" path_deviation="0" self_radius="14">
    <cannons><gun attack_speed="2" attack_radius="100" rotation_speed="90" bullet_name="shell"/></cannons>
  </tank_light>
  <tank_heavy internal_id="4" kind="1" speed="15" health="150" money="20" path_deviation="0" self_radius="14"
      time_stop_before_shoot="1">
    <cannons><gun attack_speed="1" attack_radius="120" rotation_speed="3600" bullet_name="shell"/></cannons>
  </tank_heavy>
  <carrier internal_id="5" kind="1" speed="20" health="50" money="10" path_deviation="0" self_radius="14">
    <troop_carrier count="3" contain_id="soldier" delta_time="0.5"/>
  </carrier>
  <fighter internal_id="6" kind="2" speed="90" health="30" money="9" path_deviation="0" self_radius="12">
    <aircraft altitude="40"/>
  </fighter>
  <airship internal_id="7" kind="2" speed="10" health="300" money="30" path_deviation="0" self_radius="20"
      without_damage="1"/>
  <bomber internal_id="8" kind="2" speed="40" health="120" money="15" path_deviation="0" self_radius="16"
      shoot_period="3">
    <cannons><gun attack_speed="1" attack_radius="80" bullet_name="bomb"/></cannons>
  </bomber>
  <prize internal_id="9" kind="1" speed="30" health="5" money="0" path_deviation="0" self_radius="10"
      without_damage="1"/>
</units></root>)";

// The arguments of one createBullet call, stored in call order.
struct sShot {
    std::string name;
    Vector2 start, target;
    float multiplier;
};

// The towers are plain records here; their pointers are what the host hands
// out as opaque tower handles.
struct sFakeTower {
    Vector2 position;
    float radius = 20.0f;
    int healthPercent = 100;
};

// Queries are answered from the public fields, so a test can change an answer between steps. The
// pointers in paths and towers are borrowed: whoever adds them must keep them alive while the
// manager runs.
class cRecordingHost : public iEnemyHost {
public:
    std::string unitsPath = "game/units.xml";
    std::map<int, cPath*> paths;
    int holiday = 0;
    int baseUpdates = 0;
    std::vector<sFakeTower*> towers;
    std::vector<sShot> shots;
    std::vector<std::string> sounds;
    // Names hasSound says yes to. playSound records a name whether or not it is listed here.
    std::vector<std::string> knownSounds;
    std::vector<std::string> marks;
    std::vector<int> moneyShown;
    std::vector<int> notifications;
    int prizeBoxesTaken = 0;
    // Stays set until the test clears it: consumePress only counts, so getNewPress keeps reporting
    // the same point.
    bool press = false;
    Vector2 pressPoint;
    int consumed = 0;
    // Kept for comparing addresses only; the host owns no units, so an entry may outlive the unit
    // it points to.
    std::vector<const cEnemyBase*> removed;

    std::string getUnitsPath() override { return unitsPath; }
    cPath* findPath(int id) override
    {
        // Uses find rather than operator[], so asking for an unknown id gives null and adds no
        // entry.
        auto it = paths.find(id);
        return it == paths.end() ? nullptr : it->second;
    }
    int getHolidayNumber() override { return holiday; }
    void updateBaseState() override { ++baseUpdates; }
    cTowerBase* findTowerNear(const Vector2& point, float range) override
    {
        sFakeTower* found = nullptr;
        float r = range;
        for (sFakeTower* tower : towers) {
            const float d = (tower->position - point).length();
            // Until a tower is found, r is the plain range, and touching is not enough: with range
            // 100 and radius 20, a tower 119 away is found and one 120 away is not.
            if (tower->radius + r > d) {
                found = tower;
                r = d;
            }
        }
        // Only the pointer's type changes, and null stays null. The result must never be used as a
        // real cTowerBase; describeTower casts it back to the record.
        return reinterpret_cast<cTowerBase*>(found);
    }
    bool describeTower(const cTowerBase* tower, sTowerTarget& out) override
    {
        const auto* t = reinterpret_cast<const sFakeTower*>(tower);
        // A null handle returns false and leaves out untouched.
        if (!t)
            return false;
        out.position = t->position;
        out.radius = t->radius;
        out.healthPercent = t->healthPercent;
        return true;
    }
    // The bullets named in kUnits, "shell" and "bomb", both get false here.
    bool hasBullet(const std::string& name) override { return name == "feast2_shell"; }
    float createBullet(const std::string& name, const Vector2& start, const Vector2& target,
                       float multiplier) override
    {
        shots.push_back({name, start, target, multiplier});
        // The same result for every shot, whatever the distance between start and target.
        return 1.0f;
    }
    void addDissolving(const Vector2&, float, const std::string& name) override { marks.push_back(name); }
    void showMoney(int amount, const Vector2&) override { moneyShown.push_back(amount); }
    void notify(int kind) override { notifications.push_back(kind); }
    void onPrizeBoxTaken(const Vector2&) override { ++prizeBoxesTaken; }
    bool hasSound(const std::string& name) override
    {
        for (const std::string& known : knownSounds)
            if (known == name)
                return true;
        return false;
    }
    Engine::cSound* playSound(const std::string& name, bool loop) override
    {
        // The suffix keeps looped starts apart: count("engine") matches whole strings, so it skips
        // "engine (loop)".
        sounds.push_back(loop ? name + " (loop)" : name);
        // Any non-null handle will do: the manager only hands it back.
        return loop ? reinterpret_cast<Engine::cSound*>(&voiceToken) : nullptr;
    }
    // Every loop shares one handle, so the record says that a stop happened, not which sound it
    // was for.
    void stopSound(Engine::cSound*) override { sounds.push_back("stop"); }
    bool getNewPress(Vector2& point) override
    {
        if (!press)
            return false;
        point = pressPoint;
        return true;
    }
    void consumePress() override { ++consumed; }
    void onEnemyRemoved(const cEnemyBase* unit) override { removed.push_back(unit); }

    int count(const std::string& sound) const
    {
        int n = 0;
        for (const std::string& s : sounds)
            n += s == sound ? 1 : 0;
        return n;
    }

private:
    // Only its address is used, as a non-null sound handle; nothing may treat it as a cSound.
    int voiceToken = 0;
};

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures this fixture, so the previous one is kept and TearDown has to put it
        // back before the fixture dies.
        m_previousSink = Engine::setLogSink([this](std::string_view, std::string_view line) {
            m_log.emplace_back(line);
        });
        // Profile properties are static, so values left by an earlier test would otherwise carry
        // over.
        Engine::cProfile::clearProperties();
        setUnits(kUnits);
        m_resources = std::make_unique<Engine::cResourceManager>();
        m_state = std::make_unique<cGameState>();
        m_state->m_lives = 20;
        m_state->setMoney(100);
        Engine::randomRaw(12345);
        // A straight road along y = 100 from x = 0 to x = 1000.
        m_path = std::make_unique<cPath>();
        // All points go in before build(). The finished path is then registered under id 0; other
        // ids give null until a test adds them.
        m_path->addPoint({0, 100});
        m_path->addPoint({500, 100});
        m_path->addPoint({1000, 100});
        m_path->build();
        m_host.paths[0] = m_path.get();
    }
    void TearDown() override
    {
        // The manager holds a pointer to the host and works with the state and resources, so it
        // goes first. The log sink is restored last, which lets lines written during this teardown
        // still reach m_log.
        m_manager.reset();
        m_state.reset();
        m_resources.reset();
        Engine::cProfile::setDefaultsCallback(nullptr);
        Engine::cProfile::clearProperties();
        Engine::setLogSink(m_previousSink);
    }

    // Replaces the whole file. The key equals the host's default unitsPath; a test that changes
    // that path must supply its own file.
    void setUnits(const std::string& text) { m_files.files["game/units.xml"] = {text.begin(), text.end()}; }
    // Created on first call, so a test can adjust the units file, host and state beforehand.
    cEnemyManager& manager()
    {
        if (!m_manager)
            m_manager = std::make_unique<cEnemyManager>(&m_host);
        return *m_manager;
    }
    // Fixed simulation steps of 1/60 second.
    void step(int steps)
    {
        // step(60) simulates one second. step(0) does not even create the manager.
        for (int i = 0; i < steps; ++i)
            manager().update(1.0f / 60.0f);
    }
    bool logged(const std::string& text) const
    {
        // Matches a substring of any line captured since SetUp.
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    bool listed(const cEnemyBase* unit) { return cEnemyManager::contains(manager().getEnemies(), unit); }

    testsupport::cMemoryFileManager m_files;
    std::unique_ptr<Engine::cResourceManager> m_resources;
    std::unique_ptr<cGameState> m_state;
    std::unique_ptr<cPath> m_path;
    // Declared before m_manager, so it is destroyed after it even if TearDown has not reset the
    // manager.
    cRecordingHost m_host;
    std::unique_ptr<cEnemyManager> m_manager;
    std::vector<std::string> m_log;
    Engine::LogSink m_previousSink;
};

} // namespace enemytest
