#pragma once

#include "Vector2.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace Engine {
class cSound;
class iXML;
}
class cEnemyBase;
class cNode;
class iEnemyHost;

// The units of the running mission. It reads the unit prototypes of the
// world's units file, spawns units for the waves and the troop carriers,
// advances and removes them every simulation step, draws them in two layers,
// keeps the looping movement sounds, runs the god hand's pick and answers
// the towers' question which unit to shoot.
//
// A units file is outside input: it is checked whole when it is read (every
// kind 0 to 9 has a prototype, every contain_id names a unit, numbers are in
// range), and a file that fails is refused with an (EE) line, as if it had
// no units at all. A refused or missing file registers no unit kind, so every
// wave group is dropped and nothing spawns.
class cEnemyManager {
public:
    using tUnitList = std::list<cEnemyBase*>;

    // Reads the units file the host names. `host` may be null (then there is
    // no file and no mission around the units); it is not owned.
    explicit cEnemyManager(iEnemyHost* host);
    // Reads the units from a document given directly (tests, tools); the
    // document stays the caller's and must outlive the manager.
    cEnemyManager(iEnemyHost* host, Engine::iXML* unitsDocument);
    virtual ~cEnemyManager();
    cEnemyManager(const cEnemyManager&) = delete;
    cEnemyManager& operator=(const cEnemyManager&) = delete;

    // A new unit of that kind from the first prototype (in unit-id order), not
    // loaded and not listed; null when no prototype has the kind.
    std::unique_ptr<cEnemyBase> createEnemy(int kind);
    // The first unit id of that kind; empty when none.
    std::string getKindName(int kind) const;
    // Creates, loads, puts on path `pathId` (a missing path leaves the unit
    // without one: it reports itself and goes at its first step) at the start
    // distance and lists it. The manager keeps the unit; null when no
    // prototype has the kind.
    cEnemyBase* spawn(int kind, uint32_t color, int pathId, float startDistance);
    tUnitList getEnemies() const;
    int getEnemyCount() const { return int(m_units.size()); }
    // Movement class of a unit kind (0 soldiers, 1 ground, 2 air); 0 for an
    // unknown kind.
    int getMovementClass(int kind) const;

    void update(float dt);
    void drawGround();
    void drawAir();
    void drawHealthBars();

    // The living unit within `range` (plus its own radius, strictly) of the
    // point with the fewest path samples left, the oldest spawn among equals,
    // skipping kinds the tower's node cannot hit and the excluded units; null
    // when none. A null node hits every kind.
    cEnemyBase* findTarget(const Vector2& point, float range, const cNode* towerNode,
                           const tUnitList* excluded) const;
    static bool contains(const tUnitList& list, const cEnemyBase* unit);

    void setEnemiesColor(uint32_t argb);
    void setUnitSound(bool on, int slot, const char* soundName);
    void silenceUnits();
    void clear();
    void onPrizeBoxTaken(const Vector2& point);

    void setPickMode(bool on) { m_pickMode = on; }
    bool isPickMode() const { return m_pickMode; }
    int getDestroyedSoldiers() const { return m_destroyedSoldiers; }
    bool isLoaded() const { return m_unitsNode != nullptr; }
    iEnemyHost* getHost() const { return m_host; }

    // The shared unit-kind table of the last manager made: unit id (tag of
    // a prototype) -> unit kind, in unit-id order. The wave loader and the
    // troop carriers map unit ids through it.
    static const std::map<std::string, int>& getUnitKinds();
    // -1 for an id the table lacks.
    static int findUnitKind(const std::string& unitId);
    // The movement class of a kind as the last manager read it (0 for none),
    // for the waves' movement-class flags.
    static int getKindMovementClass(int kind);
    // Set by the god hand's pick when it took a prize box; the mission screen
    // reads and clears it.
    static bool s_prizeBoxTaken;

private:
    void readUnitsDocument(Engine::iXML* document);
    void readUnitKinds();
    void loadKinds();
    void onUnitStep(cEnemyBase* unit, int result, bool newPress, const Vector2& pick, float& pickLimit,
                    cEnemyBase*& chosen);
    void takePrizeBox(const cEnemyBase& unit);

    iEnemyHost* m_host;
    std::string m_unitsPath; // the document the manager holds, empty when given
    Engine::iXML* m_unitsNode = nullptr;
    int m_destroyedSoldiers = 0;
    int m_pickRadiusSquared = 900;
    bool m_pickMode = false;
    std::list<std::unique_ptr<cEnemyBase>> m_units;
    std::unique_ptr<cEnemyBase> m_keptSoldier;
    int m_movementClasses[10] = {};
    Engine::cSound* m_voices[10] = {};
};
