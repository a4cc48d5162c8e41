#pragma once

#include "game/state/cArray.h"

#include <memory>
#include <string>

namespace Engine {
class iXML;
}

// One tower type of the upgrade tree: three levels of numbers, and at most
// two branch types that a tower may change into after its last level.
// Level getters take the level modulo 3, enemy-kind getters the kind modulo 10.
class cNode {
public:
    static constexpr int kLevels = 3;
    static constexpr int kEnemyKinds = 10;

    // Reads the type from its element and then its first two child elements
    // as branches (a third and later ones are logged and ignored). `parent`
    // is null for a root. Absent attributes keep their defaults.
    cNode(const Engine::iXML* element, cNode* parent, int depth, float sellCoefficient, float repairCoefficient);
    ~cNode();
    cNode(const cNode&) = delete;
    cNode& operator=(const cNode&) = delete;

    cNode* getParent() const { return m_parent; }
    // Branch 0 or 1; null for a missing branch or any other index.
    cNode* getChild(int index) const;
    int getDepth() const { return m_depth; }

    // Money to build level 0 or to upgrade into level 1 or 2.
    int getPrice(int level) const { return m_price.get(level); }
    // What a tower at this level has cost in all, scaled by the file's
    // repair and sell coefficients.
    int getRepairPrice(int level) const { return m_repairPrice.get(level); }
    int getSellPrice(int level) const { return m_sellPrice.get(level); }
    // Stars for buying the level in the shop.
    int getShopPrice(int level) const { return m_shopPrice.get(level); }
    // Total experience at which the level is complete (continuing from the
    // parent's last threshold).
    float getExperience(int level) const { return m_experience.get(level); }
    // The experience at which the level starts.
    float getExperienceBase(int level) const;
    // Shots per second.
    float getAttackSpeed(int level) const { return m_attackSpeed.get(level); }
    float getAttackRadius(int level) const { return m_attackRadius.get(level); }
    float getHealth(int level) const { return m_health.get(level); }
    // Damage multiplier against an enemy kind; 0 or less: never targeted.
    float getHitCoefficient(int enemyKind) const { return m_hitCoefficients.get(enemyKind); }
    // The speed factor a hit gives, its time and probability; for an enemy
    // kind the slow does not apply to: factor 1, time 0, probability 0.
    void getSlow(int enemyKind, int level, float& factor, float& time, float& probability) const;
    // The damage factor a hit gives, its time and probability (every kind).
    void getDamageFactor(int enemyKind, int level, float& factor, float& time, float& probability) const;
    // This type's prices up to the level, plus every ancestor's three.
    int getTotalPrice(int level) const;

    // Levels of this type the player may build, from the shop: a level L
    // below 2 may be upgraded when L + 1 is below it; a branch is open when it
    // is above 0. -1 until read.
    int getPurchasedSublevels() const { return m_purchasedSublevels; }
    void setPurchasedSublevels(int sublevels) { m_purchasedSublevels = sublevels; }
    // Whether a tower of this type at `level` may go further: to the next
    // level, or at level 2 into an open branch.
    bool hasNextLevel(int level) const;

    // The tower definition's name in game/towers.xml (under its kind).
    const std::string& getTowerName() const { return m_towerName; }
    // The icon and rank pictures' name in the perks table.
    const std::string& getIconName() const { return m_iconName; }

private:
    cNode* m_parent;
    std::unique_ptr<cNode> m_children[2];
    cArray<int, kLevels> m_price;
    cArray<int, kLevels> m_repairPrice;
    cArray<int, kLevels> m_sellPrice;
    cArray<int, kLevels> m_shopPrice;
    cArray<float, kLevels> m_experience;
    cArray<float, kLevels> m_attackSpeed;
    cArray<float, kLevels> m_attackRadius;
    cArray<float, kLevels> m_health;
    cArray<float, kLevels> m_slow{1.0f};
    cArray<float, kLevels> m_slowTime;
    cArray<float, kLevels> m_slowProbability{1.0f};
    cArray<unsigned int, kEnemyKinds> m_slowUnitIds{1u};
    cArray<float, kLevels> m_damageFactor{1.0f};
    cArray<float, kLevels> m_damageFactorTime;
    cArray<float, kLevels> m_damageFactorProbability{1.0f};
    cArray<float, kEnemyKinds> m_hitCoefficients{1.0f};
    int m_depth;
    int m_purchasedSublevels = -1;
    std::string m_towerName;
    std::string m_iconName;
};
