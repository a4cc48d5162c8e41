#pragma once

#include "Vector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {
class iXML;
}
class cEmitter;
class cEnemyBase;
class cGunAnimated;
class cNode;
class iTowerHost;
struct sDampedOscillator;

// One gun of a tower: it follows the tower, turns towards the enemy the tower
// gives it (aiming `forestalling` path samples ahead of it), reloads, and
// fires from two barrels in turn through the mission's projectiles. A shot may
// slow its enemy or leave it taking more damage, by the tower type's values;
// the shot's power comes back as the tower's experience.
class cGun {
public:
    // Shake values in the order the towers manager hands them over.
    enum eShakeValue : int { SHAKE_AMPLITUDE, SHAKE_DAMPING, SHAKE_FREQUENCY, SHAKE_START, SHAKE_END, SHAKE_VALUES };

    // Five degrees: a gun within it of its target angle is aimed.
    static constexpr float kAimTolerance = 0.08726646f;

    // Reads the gun element of a tower definition; the node gives the slow
    // and damage-factor values; the host the enemies and the projectiles.
    cGun(Engine::iXML* gunElement, const cNode* node, iTowerHost* host);
    virtual ~cGun();
    cGun(const cGun&) = delete;
    cGun& operator=(const cGun&) = delete;

    void setPosition(const Vector2& towerPosition);
    const Vector2& getPosition() const { return m_position; }
    // The enemy to turn towards and fire at, or null (the fire effect stops;
    // the gun keeps turning towards the last target angle).
    void setTarget(cEnemyBase* enemy);
    cEnemyBase* getTarget() const { return m_target; }
    // Answers the experience a shot earned in this frame (0 without a shot).
    float update(float dt);
    // Reload period = 1 / attack speed (no shots for a speed of 0 or less).
    void setAttackSpeed(float attackSpeed);
    void setLevel(int level) { m_level = level; }
    // Layer 0 the gun picture, layer 1 its fire effects.
    void draw(int layer, float scale);
    // Flag 1 starts a damped shake of the x position with the five values;
    // any other flag stops it and puts the gun back where the shake began.
    void setShake(int flag, const float values[SHAKE_VALUES]);
    void updateShake(float dt);
    void setColor(uint32_t argb);

    // Both the current and the wanted direction (a tower that changes into a
    // branch keeps its guns' direction).
    void setAngle(float angle);
    float getAngle() const { return m_angle; }
    float getTargetAngle() const { return m_targetAngle; }
    float getReloadPeriod() const { return m_reloadPeriod; }
    float getReloadTimer() const { return m_reloadTimer; }
    float getRotationSpeed() const { return m_rotationSpeed; }
    float getForestalling() const { return m_forestalling; }
    int getLevel() const { return m_level; }
    const Vector2& getOffset() const { return m_offset; }
    const std::string& getBulletName() const { return m_bulletName; }
    bool isShaking() const { return m_shake; }
    // Where the next shot leaves: the position plus the offset turned by the
    // angle.
    Vector2 getMuzzle() const;
    const cGunAnimated* getAnimation() const { return m_animation.get(); }

private:
    cEmitter* spawnEffect(const std::string& name, bool forced) const;

    iTowerHost* m_host;
    const cNode* m_node;
    float m_angle = 0.0f;
    float m_targetAngle = 0.0f;
    float m_reloadPeriod = 1.0f;
    float m_reloadTimer = 0.0f;
    float m_rotationSpeed = 15.0f;
    float m_forestalling = 0.0f;
    bool m_flamethrower = false;
    int m_level = 0;
    Vector2 m_offset;
    Vector2 m_position;
    cEnemyBase* m_target = nullptr;
    std::unique_ptr<cGunAnimated> m_animation;
    std::string m_bulletName;
    std::unique_ptr<cEmitter> m_fire;
    std::unique_ptr<cEmitter> m_fire2;
    bool m_shake = false;
    std::unique_ptr<sDampedOscillator> m_oscillator;
    bool m_shakeRestart = false;
};
