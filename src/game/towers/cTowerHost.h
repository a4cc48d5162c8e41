#pragma once

#include "iTowerHost.h"

#include <functional>
#include <string>
#include <vector>

class cEnemyManager;

// The towers' host over the mission's own parts: the enemy manager answers
// for the enemies, the projectiles manager is handed to the guns, the game
// sound manager plays by name. What only the mission screen knows (the built
// towers, the holiday, the repair counter, the tutorials) comes through
// functions it sets; unset, they answer nothing.
class cTowerHost : public iTowerHost {
public:
    cTowerHost(cEnemyManager* enemies, cBulletsManager* bullets);

    void setEnemyManager(cEnemyManager* enemies) { m_enemies = enemies; }
    void setBulletsManager(cBulletsManager* bullets) { m_bullets = bullets; }

    std::function<void(std::vector<cTowerBase*>&)> builtTowers;
    std::function<int()> holidayNumber;
    std::function<void(int)> repairMoney;
    std::function<void(const cTowerBase*)> towerDeleted;

    cEnemyBase* findTarget(const Vector2& point, float range, const cNode* node,
                           const std::vector<cEnemyBase*>& excluded) override;
    void getEnemies(std::vector<cEnemyBase*>& out) override;
    Vector2 getEnemyPosition(const cEnemyBase* enemy, float lookAhead) override;
    int getEnemyKind(const cEnemyBase* enemy) override;
    float getEnemyRadius(const cEnemyBase* enemy) override;
    void applySlow(cEnemyBase* enemy, float factor, float time) override;
    void applyDamageFactor(cEnemyBase* enemy, float factor, float time) override;
    void hitEnemy(cEnemyBase* enemy, float damage, bool flame) override;
    void getBuiltTowers(std::vector<cTowerBase*>& out) override;
    cBulletsManager* getBulletsManager() override { return m_bullets; }
    int getHolidayNumber() override;
    void addRepairMoney(int amount) override;
    void onTowerDeleted(const cTowerBase* tower) override;
    bool hasSound(const std::string& name) override;
    void playSound(const std::string& name) override;

private:
    cEnemyManager* m_enemies;
    cBulletsManager* m_bullets;
};
