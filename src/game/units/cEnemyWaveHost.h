#pragma once

#include "game/world/iWaveHost.h"

class cEnemyManager;

// The waves' host over the enemy manager: unit kinds from its shared table,
// spawning through it, game sounds through the game sound manager. The
// entry markers belong to the mission screen, which overrides the two marker
// operations; here they do nothing.
class cEnemyWaveHost : public iWaveHost {
public:
    // Not owned; may be null (then nothing spawns and the field is empty).
    explicit cEnemyWaveHost(cEnemyManager* enemies = nullptr) : m_enemies(enemies) {}
    virtual ~cEnemyWaveHost() = default;

    void setEnemyManager(cEnemyManager* enemies) { m_enemies = enemies; }

    int getUnitKind(const std::string& unitId) const override;
    std::string getUnitId(int kind) const override;
    int getMovementClass(int kind) const override;
    void spawnUnit(const sWaveUnits& group) override;
    bool hasUnits() const override;
    void showEntryMarker(uint32_t, bool) override {}
    void resetEntryMarkers() override {}
    void playSound(const char* name) override;

private:
    cEnemyManager* m_enemies;
};
