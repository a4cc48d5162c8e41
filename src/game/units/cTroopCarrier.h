#pragma once

#include "game/world/sWaveFactors.h"

#include <cstdint>
#include <memory>

namespace Engine {
class iXML;
}
class cEnemyManager;
class gfxAnimation;

// The troop release part every unit has. Once its unit is destroyed it sends
// the units it carries, one every delta_time seconds, along the same path
// from where the unit fell; a unit that carries nothing is done at once.
class cTroopCarrier {
public:
    // Reads the prototype's "troop_carrier". The units file was checked when
    // it was read, so every contain_id names a known unit; one that does not
    // is logged and the carrier carries nothing.
    cTroopCarrier(Engine::iXML* prototype, uint32_t color);
    virtual ~cTroopCarrier();
    cTroopCarrier(const cTroopCarrier&) = delete;
    cTroopCarrier& operator=(const cTroopCarrier&) = delete;

    void release(int pathId, float distance, bool killedByStrike);
    // Spawns through the manager (none: the units are counted off unsent).
    void update(float dt, cEnemyManager* manager);
    void draw(float x, float y, float angle);
    void setWaveFactors(const sWaveFactors& factors) { m_factors = factors; }

    bool isReleased() const { return m_released; }
    // Units still to send.
    int getCount() const { return m_count; }
    int getContainedKind() const { return m_containedKind; }
    float getDeltaTime() const { return m_deltaTime; }

private:
    bool m_released = false;
    uint32_t m_color;
    int m_pathId = 0;
    float m_distance = 0.0f;
    bool m_killedByStrike = false;
    int m_containedKind = -1;
    int m_count = 0;
    float m_deltaTime = 0.0f;
    float m_timer = 0.0f;
    std::unique_ptr<gfxAnimation> m_picture;
    sWaveFactors m_factors;
};
