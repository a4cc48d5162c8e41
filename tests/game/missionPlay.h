#pragma once

// What a player does on a mission screen, for tests that play missions: the
// free tower places nearest the roads, and a tower dragged from the bar and
// dropped on one.

#include "game/mission/cGame.h"
#include "game/towers/cFloatedTower.h"
#include "game/towers/cTowersManager.h"
#include "game/world/cPath.h"
#include "game/world/cWorld.h"

#include "mathUtils.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace missiontest {

// The mission's free tower places, nearest to a road first.
inline std::vector<Engine::Vector2> placesBesideTheRoad(const cGame& game)
{
    using Engine::Vector2;
    const cWorld& world = *game.getWorld();
    std::vector<std::pair<float, Vector2>> places;
    for (int row = 0; row < world.getRows(); ++row)
        for (int column = 0; column < world.getColumns(); ++column) {
            if (!world.getMaskBit(column, row))
                continue;
            const float cell = float(world.getCellSize());
            const Vector2 point =
                world.getGridOrigin() + Vector2((float(column) + 0.5f) * cell, (float(row) + 0.5f) * cell);
            float nearest = 1.0e9f;
            for (const auto& path : world.getPaths())
                for (float d = 0.0f;; d += 8.0f) {
                    Vector2 at;
                    if (!path->getPosition(d, at))
                        break;
                    nearest = std::min(nearest, (at - point).length());
                }
            places.emplace_back(nearest, point);
        }
    std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vector2> out;
    for (const auto& place : places)
        out.push_back(place.second);
    return out;
}

// Drags a tower of `kind` from the bar and drops it on `at`, as a player
// would; true when it was built (false when the money was short).
inline bool buildTowerAt(cGame& game, int kind, const Engine::Vector2& at)
{
    cTowersManager& towers = *game.getTowersManager();
    const size_t before = towers.getBuiltTowers().size();
    towers.startDrag(kind, cFloatedTower::DRAG_TOWER);
    if (!towers.getDragged())
        return false;
    towers.build(true, at, 1.0f / 60.0f);
    towers.build(false, at, 1.0f / 60.0f);
    return towers.getBuiltTowers().size() > before;
}

} // namespace missiontest
