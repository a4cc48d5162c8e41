#pragma once

#include "Vector2.h"

#include <memory>
#include <string>

class cEnemyBase;
class cNode;
class gfxSprite;
class iTowerHost;
struct sBulletPrototype;

// One projectile: it flies in a straight line from its start point to the
// point it was aimed at, growing towards mid-flight and shrinking again to
// suggest height, and its splash is applied by the projectiles manager in the
// frame it arrives. Tower shots carry the aimed enemy and the shooting tower's
// type; enemy shots hit towers.
class cBulletBase {
public:
    cBulletBase();
    virtual ~cBulletBase();
    cBulletBase(const cBulletBase&) = delete;
    cBulletBase& operator=(const cBulletBase&) = delete;

    // The flight from `start` to `targetPoint` with the prototype's numbers of
    // the level; the sound plays at once unless it waits for the arrival.
    // The host names the sounds (null: silent).
    void load(const sBulletPrototype& prototype, int level, const Vector2& start, const Vector2& targetPoint,
              iTowerHost* host);

    // The enemy aimed at (may be null) and the shooting tower's type.
    virtual void setTarget(cEnemyBase* target, const cNode* node);
    virtual void draw();
    // True once no distance is left.
    virtual bool update(float dt);
    // Arrived and its hit not applied yet.
    virtual bool hasArrived() const;
    virtual void setExploded();
    virtual bool isFlame() const;

    // The aimed enemy has left the mission: it is never dereferenced or hit.
    void forgetTarget(const cEnemyBase* enemy);

    void setHitsTowers(bool hitsTowers) { m_hitsTowers = hitsTowers; }
    bool hitsTowers() const { return m_hitsTowers; }
    void scalePower(float factor) { m_power *= factor; }

    const Vector2& getPosition() const { return m_position; }
    const Vector2& getTargetPoint() const { return m_targetPoint; }
    cEnemyBase* getTarget() const { return m_target; }
    const cNode* getNode() const { return m_node; }
    float getRange() const { return m_range; }
    float getPower() const { return m_power; }
    float getSpeed() const { return m_speed; }
    float getDirection() const { return m_direction; }
    float getRotation() const { return m_rotation; }
    float getScale() const { return m_scale; }
    float getDistanceLeft() const { return m_distanceLeft; }
    bool isExploded() const { return m_exploded; }
    const std::string& getSoundName() const { return m_soundName; }

protected:
    Vector2 m_position;
    Vector2 m_targetPoint;
    bool m_hitsTowers = false;
    float m_direction = 0.0f;
    float m_rotation = 0.0f;
    float m_rotateSpeed = 0.0f;
    float m_distanceLeft = 0.0f;
    float m_totalDistance = 0.0f;
    cEnemyBase* m_target = nullptr;
    const cNode* m_node = nullptr;
    bool m_exploded = false;
    float m_scale = 1.0f;
    float m_scaleMin = 1.0f;
    float m_scaleAmplitude = 0.0f;
    float m_travelled = 0.0f;
    float m_range = 0.0f;
    float m_power = 0.0f;
    float m_speed = 0.0f;
    std::unique_ptr<gfxSprite> m_sprite;
    bool m_soundAtEnd = false;
    std::string m_soundName;
    iTowerHost* m_host = nullptr;
};
