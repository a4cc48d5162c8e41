#pragma once

#include "Vector2.h"

#include <string>

namespace Engine {
class cSound;
}
class cPath;
class cTowerBase;
class cEnemyBase;

// What an enemy tower looks like to an enemy gun.
struct sTowerTarget {
    Vector2 position;
    float radius = 0.0f;
    int healthPercent = 0;
};

// The mission around the enemies: the world's paths, the towers, the
// projectiles, the ground marks, the money texts, the game sounds, the god
// hand's pointer and the health bars. The mission screen implements it over
// its own members; every operation has a harmless default, so that a
// simulation test or a fuzz target answers only what it needs. Gameplay
// never reaches the mission's objects any other way, which keeps the units
// testable without a window.
class iEnemyHost {
public:
    virtual ~iEnemyHost() = default;

    // ---- World
    // The units file of the current world; empty when it has none.
    virtual std::string getUnitsPath() { return std::string(); }
    // The path with that id, or null (not owned).
    virtual cPath* findPath(int /*id*/) { return nullptr; }
    // Holiday number of the current world; 0 for an ordinary world.
    virtual int getHolidayNumber() { return 0; }
    // A unit reached the end of its path: the base shows the damage.
    virtual void updateBaseState() {}

    // ---- Towers and projectiles
    // The nearest built tower within `range` of the point, or null.
    virtual cTowerBase* findTowerNear(const Vector2& /*point*/, float /*range*/) { return nullptr; }
    // Where the tower stands, how large it is and how healthy; false for a
    // tower that no longer exists.
    virtual bool describeTower(const cTowerBase* /*tower*/, sTowerTarget& /*out*/) { return false; }
    // Whether the projectile table has a prototype of that name.
    virtual bool hasBullet(const std::string& /*name*/) { return false; }
    // An enemy shot from start to target, its power times `multiplier`;
    // answers the power, 0 when there is no such prototype.
    virtual float createBullet(const std::string& /*name*/, const Vector2& /*start*/, const Vector2& /*target*/,
                               float /*multiplier*/)
    {
        return 0.0f;
    }

    // ---- Marks, texts, notifications
    // A mark of that name fading on the ground (tracks, wrecks).
    virtual void addDissolving(const Vector2& /*position*/, float /*angle*/, const std::string& /*name*/) {}
    // The money a destroyed unit paid, rising over the map.
    virtual void showMoney(int /*amount*/, const Vector2& /*point*/) {}
    virtual void notify(int /*kind*/) {}
    // The god hand's pick took a prize box at the point: the shell shows its
    // prize button (and starts the Christmas offer once all are found).
    virtual void onPrizeBoxTaken(const Vector2& /*point*/) {}
    // The box just taken was the world's eighth: the Christmas offer starts.
    virtual void onAllPrizeBoxesTaken() {}

    // ---- Game sounds, by name
    virtual bool hasSound(const std::string& /*name*/) { return false; }
    // The sound started (owned by the game sound manager), or null.
    virtual Engine::cSound* playSound(const std::string& /*name*/, bool /*loop*/) { return nullptr; }
    virtual void stopSound(Engine::cSound* /*sound*/) {}

    // ---- Pointer for the god hand
    // A new press of pointer 0 in this frame, in world coordinates.
    virtual bool getNewPress(Vector2& /*worldPoint*/) { return false; }
    virtual void consumePress() {}

    // ---- Units leaving
    // Called just before a unit is deleted, so that nothing (projectiles, the
    // towers' target lists) keeps its address: a later unit made at the same
    // address is not it.
    virtual void onEnemyRemoved(const cEnemyBase* /*unit*/) {}

    // ---- Drawing
    virtual void drawHealthBar(const cEnemyBase& /*unit*/) {}
};
