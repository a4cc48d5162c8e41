#pragma once

#include "cGun.h"
#include "game/state/cHeroTowerProperties.h"
#include "game/state/iSerializable.h"

#include "Vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
class cEnemyBase;
class cGameState;
class cNode;
class cBurn;
class cGlow;
class gfxSprite;
class iTowerHost;

// A built tower: one type of the upgrade tree at one of its three levels,
// standing at a point of the map, with its platform, guns, burn effect and
// the hero-tower record every tower carries. Its guns' shots earn experience,
// which opens the next level; enemy shots take its health through hit().
class cTowerBase : public iSerializable {
public:
    static constexpr int kMaxLevel = 2;
    static constexpr float kDefaultRadius = 20.0f;
    static constexpr const char* kKindNames[4] = {"tower_a", "tower_b", "tower_c", "tower_d"};

    // The definition is the child of game/towers.xml's `towers` named after
    // the kind, then its child named by the node's tower name. Without it the
    // tower has no sprites and no guns, radius 20 and health 1, at level 0.
    // The host reaches the enemies, projectiles and sounds (null: none).
    cTowerBase(const Engine::iXML* document, int kind, const cNode* node, iTowerHost* host = nullptr);
    // Level, ready and autorepair flags, position, health, experience, radius
    // and its square. Loading puts the level's reload period and burn stage
    // back without restoring full health; a failed load changes nothing.
    bool save(Engine::iFile* file) override;
    bool load(Engine::iFile* file) override;
    virtual ~cTowerBase();
    cTowerBase(const cTowerBase&) = delete;
    cTowerBase& operator=(const cTowerBase&) = delete;

    // The platform of the level at the position.
    virtual void draw(float scale);
    // 0 the guns, 1 their fire, 2 the head, 3 the burn, 4 nothing, 5 all of
    // them.
    virtual void drawLayer(int layer, float scale);
    // Each gun takes the enemy nearest its path's end in range (a different
    // one per gun) and fires when `canShoot`. True when the tower is destroyed.
    virtual bool update(float dt, bool canShoot);
    virtual void setPosition(const Vector2& position);
    virtual const Vector2& getPosition() const { return m_position; }
    // Takes the place, experience, hero record, guns' direction and shake of
    // the tower it replaces (a change into a branch).
    virtual void copyFrom(const cTowerBase& old);
    // Pays `money` (at most the repair cost) towards full health.
    virtual void repair(int money);
    // Experience complete and a next level open.
    virtual bool canUpgrade() const;
    virtual bool hasNextLevel() const;
    // ceil(health x 100 / full health); 0 for a type without health.
    virtual int getHealthPercent() const;
    virtual float getRadius() const { return m_radius; }
    virtual int getRepairCost() const;
    virtual int getSellPrice() const;
    // Enemy fire; no damage while the autorepair supply runs.
    virtual void hit(float damage, const Vector2& point);
    virtual void setHighlight(bool on);

    // Full health of the level; the guns take its reload period.
    void setLevel(int level);
    // In money when the flag comes in clear and the tower can upgrade; else in
    // stars, and the flag is set. At level 2 `branch` picks the child unless
    // the hero record fixes it.
    int getUpgradePrice(int branch, bool& payInStars) const;
    int getMoneyUpgradePrice(int branch) const;
    // While on, hits do no damage; switching (either way) heals a damaged
    // tower at once.
    void setAutorepair(bool on);
    void resurrect();
    void fillExperience();
    // The hero record's kind and experience become the tower's.
    void setHeroProperties(const cHeroTowerProperties& properties);
    // The node and level the hero record leads to from the kind's root.
    void followHeroPath();
    // Flag 1 starts the guns' shake with the five values (amplitude,
    // damping, frequency, start, end); 0 stops it. A shaking tower holds fire.
    void startShake(int flag, const float values[cGun::SHAKE_VALUES]);

    int getKind() const { return m_kind; }
    int getLevel() const { return m_level; }
    const cNode* getNode() const { return m_node; }
    float getHealth() const { return m_health; }
    float getFullHealth() const;
    float getExperience() const { return m_experience; }
    float getRadiusSquared() const { return m_radiusSquared; }
    bool isReady() const { return m_ready; }
    bool isAutorepair() const { return m_autorepair; }
    bool isHighlighted() const { return m_highlight; }
    bool isShaking() const { return m_shake; }
    bool hasDefinition() const { return m_hasDefinition; }
    const cHeroTowerProperties& getHeroProperties() const { return m_heroProperties; }
    cHeroTowerProperties& getHeroProperties() { return m_heroProperties; }
    const std::vector<std::unique_ptr<cGun>>& getGuns() const { return m_guns; }
    const std::vector<cEnemyBase*>& getTargets() const { return m_targets; }
    const cBurn* getBurn() const { return m_burn.get(); }

private:
    void applyBurnLevel();
    void playAutorepair();
    // The effect, or its holiday variant when the world has one.
    void spawnEffect(const char* name, const Vector2& point) const;
    void playSound(const char* name) const;

    cGameState* m_gameState;
    iTowerHost* m_host;
    int m_kind;
    int m_level = 0;
    const cNode* m_node;
    bool m_ready = false;
    bool m_autorepair = false;
    cHeroTowerProperties m_heroProperties;
    Vector2 m_position;
    float m_health = 1.0f;
    float m_experience = 0.0f;
    float m_radius = kDefaultRadius;
    bool m_hasDefinition = false;
    // The platform of each level; a level without its own shows level 0's.
    std::unique_ptr<gfxSprite> m_platforms[kMaxLevel + 1];
    std::unique_ptr<gfxSprite> m_head;
    std::vector<std::unique_ptr<cGun>> m_guns;
    std::vector<cEnemyBase*> m_targets;
    std::unique_ptr<cBurn> m_burn;
    std::unique_ptr<cGlow> m_glow;
    bool m_highlight = false;
    float m_radiusSquared = kDefaultRadius * kDefaultRadius;
    bool m_shake = false;
    float m_shakeValues[cGun::SHAKE_VALUES] = {};
};
