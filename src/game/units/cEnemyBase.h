#pragma once

#include "Vector2.h"
#include "game/world/sWaveFactors.h"
#include "sEnemyCountDown.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
class cAircraft;
class cAnimParts;
class cCannon;
class cEmitter;
class cEnemyManager;
class cMatrix;
class cPath;
class cSmoke;
class cTroopCarrier;
class gfxAnimation2;
class iEnemyHost;

// Unit kinds of the units file ("internal_id").
enum eUnitKind : int {
    UNIT_SOLDIER = 0,
    UNIT_TRUCK = 1,
    UNIT_CAR = 2,
    UNIT_TANK_LIGHT = 3,
    UNIT_TANK_HEAVY = 4,
    UNIT_TROOP_CARRIER = 5,
    UNIT_FIGHTER = 6,
    UNIT_AIRSHIP = 7,
    UNIT_BOMBER = 8,
    UNIT_PRIZE_BOX = 9,
    UNIT_KIND_COUNT = 10
};

// Movement classes ("kind" of a prototype).
enum eMovementClass : int { MOVE_SOLDIER = 0, MOVE_GROUND = 1, MOVE_AIR = 2 };

// Hit kinds of cEnemyBase::hit.
enum eHitKind : int { HIT_PROJECTILE = 0, HIT_FIRE = 1, HIT_BURNING = 2 };

// One enemy unit on its path, built from a prototype of the world's units
// file. It walks (or flies) a fixed random offset beside its path, lets its
// guns fire at towers, takes hits, and either reaches the end of its path,
// costing a life exactly once, or is destroyed: it pays its money, leaves a
// wreck, plays its death effects and sends the troops it carries, and stays
// (no longer alive, never a target) until all of that has finished.
class cEnemyBase {
public:
    // What update answers.
    enum eStep : int { STEP_KEEP = 0, STEP_DESTROYED = 1, STEP_END_REACHED = 2, STEP_REMOVE = 3 };

    // Reads "kind" and "path_deviation" and draws the side offset; load reads
    // the rest.
    cEnemyBase(Engine::iXML* prototype, int unitKind);
    virtual ~cEnemyBase();
    cEnemyBase(const cEnemyBase&) = delete;
    cEnemyBase& operator=(const cEnemyBase&) = delete;

    // The manager that spawned the unit and the mission around it; a unit
    // without them still walks, fights and dies, with nothing around it.
    void setManager(cEnemyManager* manager, iEnemyHost* host);

    virtual void load(uint32_t color);
    virtual void setPath(cPath* path, int pathId, float startDistance);
    virtual void draw();
    // eStep.
    virtual int update(float dt);
    virtual bool isAlive() const;
    virtual void setPosition(const Vector2& point) { m_position = point; }
    // With a look-ahead other than 0, the point of the path that far ahead of
    // the unit (no side offset), for towers that aim ahead of a moving unit.
    virtual Vector2 getPosition(float lookAhead = 0.0f) const;
    virtual Vector2 getHealthBarOffset() const { return m_healthBarOffset; }
    virtual int getHealthPercent() const;
    virtual float getRadius() const { return m_radius; }
    virtual void applySlow(float factor, float time);
    virtual void applyDamageFactor(float factor, float time);
    virtual void hit(float damage, int hitKind);
    // Whole path samples left to the end (the towers' targeting key).
    virtual int getPathLeft() const;
    virtual void applyWaveFactors(const sWaveFactors& factors);

    void setColor(uint32_t argb);
    uint32_t getColor() const { return m_color; }
    void setOrder(int order) { m_order = order; }
    int getOrder() const { return m_order; }
    void setKilledByStrike(bool killed) { m_killedByStrike = killed; }

    int getKind() const { return m_unitKind; }
    int getMovementClass() const { return m_movementClass; }
    int getPathId() const { return m_pathId; }
    float getDistance() const { return m_distance; }
    float getAngle() const { return m_angle; }
    float getHealth() const { return m_health; }
    float getMaxHealth() const { return m_maxHealth; }
    float getSpeed() const { return m_speed; }
    unsigned getMoney() const { return m_money; }
    int getBonusChance() const { return m_bonusChance; }
    bool isWithoutDamage() const { return m_withoutDamage; }
    bool isBurning() const { return m_blaze != nullptr; }
    Vector2 getSideOffset() const { return m_sideOffset; }
    const std::vector<std::unique_ptr<cCannon>>& getCannons() const { return m_cannons; }
    const cAircraft& getAircraft() const { return *m_aircraft; }
    const cTroopCarrier& getTroopCarrier() const { return *m_troopCarrier; }
    const std::vector<std::unique_ptr<cSmoke>>& getSmokes() const { return m_smokes; }
    const std::vector<std::unique_ptr<cAnimParts>>& getAnimParts() const { return m_animParts; }
    const std::string& getTrackName() const { return m_trackName; }
    const std::string& getWreckName() const { return m_wreckName; }

    // Units of each kind loaded since the last reset: with shoot_period n only
    // every n-th one has firing guns.
    static void resetShootCounters();
    static int getShootCounter(int unitKind);

    // Names of the kind in effects and sounds.
    static const char* getHitEffectName(int unitKind);
    static const char* getDeathEffectName(int unitKind);

private:
    // `name` with the holiday prefix when the world has one.
    std::string holidayName(const std::string& name) const;
    int holidayNumber() const;
    // A managed effect at the point, the holiday variant first.
    void spawnEffect(const std::string& name, const Vector2& point);
    // A caller-owned effect at the point, the holiday variant first.
    void startDeathEmitter(const std::string& name, const Vector2& point);
    void playSound(const std::string& name);
    void playDeathSounds();
    void destroy(const Vector2& effectPoint);
    int reachEnd();
    void placeParts();

    Engine::iXML* m_prototype;
    int m_pathId = 0;
    int m_bonusChance = 0;
    int m_movementClass = 0;
    int m_unitKind;
    bool m_withoutDamage = false;
    float m_angle = 0.0f;
    float m_distance = 0.0f;
    Vector2 m_position;
    Vector2 m_healthBarOffset;
    std::unique_ptr<gfxAnimation2> m_body;
    std::vector<std::unique_ptr<cCannon>> m_cannons;
    std::vector<std::unique_ptr<cAnimParts>> m_animParts;
    std::vector<std::unique_ptr<cSmoke>> m_smokes;
    std::unique_ptr<cTroopCarrier> m_troopCarrier;
    std::unique_ptr<cAircraft> m_aircraft;
    std::unique_ptr<gfxAnimation2> m_blaze;
    unsigned m_money = 1;
    float m_speed = 1.0f;
    float m_health = 1.0f;
    float m_maxHealth = 1.0f;
    float m_radius = 0.0f;
    float m_trackDelta = 10.0f;
    std::string m_trackName;
    std::string m_wreckName;
    Vector2 m_previousPosition;
    Vector2 m_sideOffset;
    float m_lastTrackDistance = 0.0f;
    cPath* m_path = nullptr;
    std::unique_ptr<cMatrix> m_transform;
    int m_order = 0;
    sEnemyCountDown m_slow;
    sEnemyCountDown m_damageFactor;
    std::vector<std::unique_ptr<cEmitter>> m_deathEmitters;
    bool m_killedByStrike = false;
    float m_timeStopBeforeShoot = 0.0f;
    float m_destroyedTime = 0.0f;
    uint32_t m_color = 0xffffffffu;
    // What the end of the path answered: the life is taken once, and a unit
    // that reached the end while being placed reports it at its next step.
    int m_endResult = STEP_KEEP;
    cEnemyManager* m_manager = nullptr;
    iEnemyHost* m_host = nullptr;
};
