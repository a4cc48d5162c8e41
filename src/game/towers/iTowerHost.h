#pragma once

#include "Vector2.h"

#include <string>
#include <vector>

class cBulletsManager;
class cEnemyBase;
class cNode;
class cTowerBase;

// The mission around the towers, their guns and the projectiles: the enemies
// they shoot at, the built towers enemy shots land on, the projectiles, the
// world's holiday, the game sounds and the mission's counters. The mission
// screen implements it over its own members; every operation has a harmless
// default, so that a test or a fuzz target answers only what it needs.
// Enemies are opaque here: every question about one goes through the host,
// which keeps the towers testable without the units' data.
class iTowerHost {
public:
    virtual ~iTowerHost() = default;

    // ---- Enemies
    // The living enemy within `range` (plus its own radius) of the point with
    // the fewest path samples left, not in `excluded`, of a kind the node's
    // hit coefficients allow; null when there is none.
    virtual cEnemyBase* findTarget(const Vector2& /*point*/, float /*range*/, const cNode* /*node*/,
                                   const std::vector<cEnemyBase*>& /*excluded*/)
    {
        return nullptr;
    }
    // Every listed enemy, in list order (a copy: hits may remove units).
    virtual void getEnemies(std::vector<cEnemyBase*>& /*out*/) {}
    // Where the enemy is, or `lookAhead` path samples further along its path.
    virtual Vector2 getEnemyPosition(const cEnemyBase* /*enemy*/, float /*lookAhead*/) { return Vector2(); }
    // Unit kind 0 to 9.
    virtual int getEnemyKind(const cEnemyBase* /*enemy*/) { return 0; }
    virtual float getEnemyRadius(const cEnemyBase* /*enemy*/) { return 0.0f; }
    virtual void applySlow(cEnemyBase* /*enemy*/, float /*factor*/, float /*time*/) {}
    virtual void applyDamageFactor(cEnemyBase* /*enemy*/, float /*factor*/, float /*time*/) {}
    // A projectile's damage; `flame` marks a flame's hit (it sets units on fire).
    virtual void hitEnemy(cEnemyBase* /*enemy*/, float /*damage*/, bool /*flame*/) {}

    // ---- Towers and projectiles
    // The built towers, in list order (a copy: hits may destroy towers).
    virtual void getBuiltTowers(std::vector<cTowerBase*>& /*out*/) {}
    // The mission's projectiles (not owned), or null.
    virtual cBulletsManager* getBulletsManager() { return nullptr; }

    // ---- World and mission
    // Holiday number of the current world; 0 for an ordinary world.
    virtual int getHolidayNumber() { return 0; }
    // Money spent on repairs, for the wave's report.
    virtual void addRepairMoney(int /*amount*/) {}
    // A tower is being deleted: the tutorials forget it.
    virtual void onTowerDeleted(const cTowerBase* /*tower*/) {}

    // ---- Game sounds, by name
    virtual bool hasSound(const std::string& /*name*/) { return false; }
    virtual void playSound(const std::string& /*name*/) {}
};
