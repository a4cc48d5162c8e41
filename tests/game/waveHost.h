/*
 * Answers the wave code's questions from fixed tables and writes down its requests, so a test can
 * run waves without enemies, screen or sound. Lookups go from id to kind and back, while spawns,
 * markers and sounds pile up in public members that the test reads afterwards. Nothing here moves
 * or dies: whether units are on the field is a flag the test sets itself.
 */
#pragma once

// A scripted stand-in for the mission around the waves: a unit-kind table,
// movement classes, and a record of what the waves asked for.

#include "game/world/iWaveHost.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gametest {

class cScriptHost : public iWaveHost {
public:
    // One spawn request, with the group's fields copied so that the record does not depend on the
    // group living on.
    struct sSpawn {
        int kind;
        uint32_t pathId;
        uint32_t order;
        uint32_t color;
        sWaveFactors factors;
    };

    cScriptHost()
    {
        // The shipped units file's ids, and the short names older tests use.
        const char* ids[] = {"soldier", "truck", "car", "tank_light", "tank_heavy", "troop_carrier", "fighter",
            "airship", "bomber", "prize_box"};
        for (int kind = 0; kind < 10; ++kind) {
            kinds[ids[kind]] = kind;
            unitIds[size_t(kind)] = ids[kind];
        }
        // The short names go into the id map alone. "carrier" gives kind 5, but getUnitId(5) still
        // answers "troop_carrier".
        kinds["carrier"] = 5;
        kinds["prize"] = 9;
    }

    int getUnitKind(const std::string& unitId) const override
    {
        const auto it = kinds.find(unitId);
        return it == kinds.end() ? -1 : it->second;
    }
    std::string getUnitId(int kind) const override
    {
        return kind >= 0 && kind < 10 ? unitIds[size_t(kind)] : std::string();
    }
    // Kind 0 has class 0 and kinds 6 to 8 have class 2. Any other number, even -1, falls to class
    // 1.
    int getMovementClass(int kind) const override { return kind == 0 ? 0 : (kind >= 6 && kind <= 8 ? 2 : 1); }
    void spawnUnit(const sWaveUnits& group) override
    {
        spawns.push_back({group.kind, group.pathId, group.order, group.color, group.factors});
    }
    bool hasUnits() const override { return unitsOnField; }
    void showEntryMarker(uint32_t pathId, bool show) override
    {
        // A set makes repeats harmless: showing a path twice keeps one entry, and hiding one that
        // is not shown changes nothing.
        if (show)
            markers.insert(pathId);
        else
            markers.erase(pathId);
    }
    void resetEntryMarkers() override { markers.clear(); }
    void playSound(const char* name) override { sounds.emplace_back(name); }

    std::map<std::string, int> kinds;
    std::array<std::string, 10> unitIds;
    std::vector<sSpawn> spawns;
    std::set<uint32_t> markers;
    std::vector<std::string> sounds;
    bool unitsOnField = false;
};

} // namespace gametest
