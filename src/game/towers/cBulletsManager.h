#pragma once

#include "sBulletPrototype.h"

#include "Vector2.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
class cBulletBase;
class cEnemyBase;
class cNode;
class iTowerHost;

// Every projectile of a mission, from tower guns and from enemy cannons, and
// the prototypes of game/bullets.xml they are made from. On arrival a
// projectile's splash hurts enemies (a tower shot, weighted by the shooting
// type's hit coefficients) or towers (an enemy shot), less with distance from
// the point it was aimed at; the aimed enemy takes the full hit wherever it is.
class cBulletsManager {
public:
    static constexpr const char* kFileName = "game/bullets.xml";
    // More effects than this in one fireball are not made.
    static constexpr unsigned kMaxFireballCount = 64;

    // Reads game/bullets.xml through the resource manager. The host reaches
    // the enemies, the towers and the sounds (null: shots hit nothing).
    explicit cBulletsManager(iTowerHost* host);
    // No file: prototypes come from readPrototypes.
    cBulletsManager(iTowerHost* host, std::nullptr_t);
    virtual ~cBulletsManager();
    cBulletsManager(const cBulletsManager&) = delete;
    cBulletsManager& operator=(const cBulletsManager&) = delete;

    // One prototype per child of the root, named by its tag (the first of a
    // name counts). A prototype that could never arrive, with a speed of 0 or
    // less (or no number) at any of its three levels, is refused and logged.
    // Answers how many prototypes were taken.
    int readPrototypes(const Engine::iXML& root);

    // A tower shot of the gun's level at the enemy (may be null); answers its
    // power (the experience the shot earns), 0 when the prototype is missing.
    float createBullet2(const std::string& name, const Vector2& start, const Vector2& targetPoint, const cNode* node,
                        int level, cEnemyBase* target);
    // An enemy shot at level 0, its power times the multiplier; answers that
    // power, 0 when the prototype is missing.
    float createBullet(const std::string& name, const Vector2& start, const Vector2& targetPoint, float multiplier);
    bool hasPrototype(const std::string& name) const;
    const sBulletPrototype* findPrototype(const std::string& name) const;

    // Moves every projectile; a projectile's splash is applied in the frame it
    // arrives, and it leaves once finished.
    void update(float dt);
    void draw();
    void clear();
    // The enemy manager calls it before deleting a unit: no projectile keeps
    // aiming at it (a later unit made at the same address is not it).
    void onEnemyRemoved(const cEnemyBase* enemy);

    // The splash of an arrived projectile around its target point.
    void hit(const cBulletBase& bullet);

    size_t getBulletCount() const { return m_bullets.size(); }
    const std::vector<std::unique_ptr<cBulletBase>>& getBullets() const { return m_bullets; }

private:
    cBulletBase* create(const sBulletPrototype& prototype, int level, const Vector2& start, const Vector2& targetPoint);

    iTowerHost* m_host;
    std::map<std::string, sBulletPrototype> m_prototypes;
    std::vector<std::unique_ptr<cBulletBase>> m_bullets;
};
