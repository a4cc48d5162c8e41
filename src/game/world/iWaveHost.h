#pragma once

#include "sWaveUnits.h"

#include <string>

// What waves need from the rest of the mission: the unit-kind table of the
// world's units file, the enemy manager's spawning, the entry markers of the
// paths and the game sounds. The mission screen implements it over its enemy
// manager, markers and sound manager; tests implement it with a script.
class iWaveHost {
public:
    // The unit kind (0-9) registered for a unit id of the units file; -1 when
    // the id names no registered unit.
    virtual int getUnitKind(const std::string& unitId) const = 0;
    // The first unit id registered for a kind; empty when none.
    virtual std::string getUnitId(int kind) const = 0;
    // 0 soldiers, 1 ground vehicles, 2 aircraft.
    virtual int getMovementClass(int kind) const = 0;
    // One unit of the group's kind and colour on the group's path at distance
    // 0, given the group's order and factors. A kind without a prototype
    // spawns nothing.
    virtual void spawnUnit(const sWaveUnits& group) = 0;
    // True while any unit is alive or still exploding.
    virtual bool hasUnits() const = 0;
    virtual void showEntryMarker(uint32_t pathId, bool show) = 0;
    virtual void resetEntryMarkers() = 0;
    virtual void playSound(const char* name) = 0;

protected:
    ~iWaveHost() = default;
};
