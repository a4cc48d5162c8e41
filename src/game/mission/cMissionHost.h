#pragma once

#include "game/units/cEnemyWaveHost.h"
#include "game/units/iEnemyHost.h"

#include <functional>

class cBulletsManager;
class cDissolvingManager;
class cEntryPointMarkers;
class cFloatingText;
class cPanZoom;
class cWorld;

// The running mission as its waves and enemies see it: paths and sounds
// from the world, projectiles, ground marks and money texts from the
// mission's own managers, entry markers on the screen, and the towers
// through functions the mission screen sets. Every part may be missing
// (a mission being built or torn down): the operation then does nothing.
class cMissionHost : public cEnemyWaveHost, public iEnemyHost {
public:
    cMissionHost() = default;

    cWorld* world = nullptr;
    cBulletsManager* bullets = nullptr;
    cDissolvingManager* dissolvings = nullptr;
    cFloatingText* floating = nullptr;
    cEntryPointMarkers* markers = nullptr;
    const cPanZoom* camera = nullptr;

    std::function<cTowerBase*(const Vector2&, float)> towerNear;
    std::function<bool(const cTowerBase*, sTowerTarget&)> towerDescription;
    std::function<void(const cEnemyBase*)> enemyRemoved;
    std::function<void(const Vector2&)> prizeBoxTaken;
    std::function<void()> allPrizeBoxesTaken;
    std::function<void(int)> notification;
    std::function<void(const cEnemyBase&)> healthBar;

    // Wave host: entry markers.
    void showEntryMarker(uint32_t pathId, bool show) override;
    void resetEntryMarkers() override;
    void playSound(const char* name) override { cEnemyWaveHost::playSound(name); }

    // Enemy host.
    std::string getUnitsPath() override;
    cPath* findPath(int id) override;
    int getHolidayNumber() override;
    void updateBaseState() override;
    cTowerBase* findTowerNear(const Vector2& point, float range) override;
    bool describeTower(const cTowerBase* tower, sTowerTarget& out) override;
    bool hasBullet(const std::string& name) override;
    float createBullet(const std::string& name, const Vector2& start, const Vector2& target, float multiplier) override;
    void addDissolving(const Vector2& position, float angle, const std::string& name) override;
    void showMoney(int amount, const Vector2& point) override;
    void notify(int kind) override;
    void onPrizeBoxTaken(const Vector2& point) override;
    void onAllPrizeBoxesTaken() override
    {
        if (allPrizeBoxesTaken)
            allPrizeBoxesTaken();
    }
    bool hasSound(const std::string& name) override;
    Engine::cSound* playSound(const std::string& name, bool loop) override;
    void stopSound(Engine::cSound* sound) override;
    bool getNewPress(Vector2& worldPoint) override;
    void consumePress() override;
    void onEnemyRemoved(const cEnemyBase* unit) override;
    void drawHealthBar(const cEnemyBase& unit) override;
};
