#pragma once

#include "Vector2.h"
#include "game/world/sWaveFactors.h"
#include "sEnemyCountDown.h"

#include <memory>
#include <string>

namespace Engine {
class iXML;
}
class cMatrix;
class cTowerBase;
class gfxSprite;
class iEnemyHost;

// A gun on an enemy unit: turns towards the tower it was given and fires the
// unit's bullets at it. It halts its unit for the unit's stop time whenever
// it takes a new target, and never holds a unit it may not fire for.
class cCannon {
public:
    // One child of the prototype's "cannons". `host` (may be null) names the
    // bullets: a holiday world's own bullet when the table has it.
    cCannon(Engine::iXML* node, iEnemyHost* host);
    virtual ~cCannon();
    cCannon(const cCannon&) = delete;
    cCannon& operator=(const cCannon&) = delete;

    void setColor(uint32_t argb);
    void setTransform(const Vector2& unitPosition, float unitAngle, const cMatrix& unitTransform);
    // Ignored while the gun may not fire. The host tells where the tower is.
    void setTarget(cTowerBase* tower);
    // True when it fired in this step.
    bool update(float dt);
    void draw();
    void applyWaveFactors(const sWaveFactors& factors);
    void setStopTime(float seconds) { m_stop.duration = seconds; }
    void setMayShoot(bool mayShoot) { m_mayShoot = mayShoot; }

    bool mayShoot() const { return m_mayShoot; }
    bool mayMove() const { return m_mayMove; }
    float getAttackRadius() const { return m_attackRadius; }
    float getAngle() const { return m_angle; }
    float getFirePeriod() const { return m_firePeriod; }
    const Vector2& getWorldPosition() const { return m_worldPosition; }
    const std::string& getBulletName() const { return m_bulletName; }
    cTowerBase* getTarget() const { return m_target; }

private:
    float m_angle = 0.0f;
    float m_aimAngle = 0.0f;
    float m_attackRadius = 1.0f;
    float m_firePeriod = 1.0f;
    float m_rotationSpeed = 10.0f; // degrees a second
    sWaveFactors m_factors;
    Vector2 m_offset;
    Vector2 m_worldPosition;
    cTowerBase* m_target = nullptr;
    bool m_mayShoot = true;
    bool m_mayMove = true;
    std::unique_ptr<gfxSprite> m_sprite;
    std::string m_bulletName;
    sEnemyCountDown m_fire;
    sEnemyCountDown m_stop;
    iEnemyHost* m_host;
};
